tokens @FIXTURES@/encodings/utf7.html --codepage 65000
