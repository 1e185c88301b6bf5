styles @FIXTURES@/style/cascade.html
