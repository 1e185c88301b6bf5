tokens @FIXTURES@/reader/basic.html
