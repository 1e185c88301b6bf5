tokens @FIXTURES@/encodings/big5.html --codepage 950
