layout @FIXTURES@/layout/floats.html --fixed --width 400
