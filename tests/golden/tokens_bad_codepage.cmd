tokens @FIXTURES@/reader/basic.html --codepage x
exit 2
