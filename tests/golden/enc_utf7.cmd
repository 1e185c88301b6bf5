tokens @FIXTURES@/encodings/utf7.html
