styles @FIXTURES@/style/values.html
