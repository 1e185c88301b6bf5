tokens @FIXTURES@/encodings/gb18030.html --codepage 54936
