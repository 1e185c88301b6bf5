tokens @FIXTURES@/encodings/sjis.html
