layout @FIXTURES@/layout/tables.html --fixed --width 400
