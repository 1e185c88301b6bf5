layout @FIXTURES@/layout/linked-sheets.html --fixed --width 400
