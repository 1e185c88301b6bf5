tokens @FIXTURES@/encodings/gbk.html
