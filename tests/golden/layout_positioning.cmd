layout @FIXTURES@/layout/positioning.html --fixed --width 400
