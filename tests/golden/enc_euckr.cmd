tokens @FIXTURES@/encodings/euckr.html
