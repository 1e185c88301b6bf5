styles @FIXTURES@/style/none.html
exit 1
stderr cannot read
