styles @FIXTURES@/style/builder-values.html
