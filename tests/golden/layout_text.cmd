layout @FIXTURES@/layout/text.html --fixed --width 400
