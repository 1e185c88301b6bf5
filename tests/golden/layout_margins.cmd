layout @FIXTURES@/layout/margins.html --fixed --width 400
