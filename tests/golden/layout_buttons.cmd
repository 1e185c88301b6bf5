layout @FIXTURES@/layout/buttons.html --fixed
