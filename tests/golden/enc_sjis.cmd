tokens @FIXTURES@/encodings/sjis.html --codepage 932
