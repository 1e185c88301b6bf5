tokens @FIXTURES@/encodings/eucjp.html --codepage 51932
