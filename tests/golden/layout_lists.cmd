layout @FIXTURES@/layout/lists.html --fixed --width 400
