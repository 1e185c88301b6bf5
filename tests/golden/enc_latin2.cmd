tokens @FIXTURES@/encodings/latin2.html --codepage 28592
