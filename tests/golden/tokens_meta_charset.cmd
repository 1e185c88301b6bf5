tokens @FIXTURES@/reader/meta-1251.html
