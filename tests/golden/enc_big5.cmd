tokens @FIXTURES@/encodings/big5.html
