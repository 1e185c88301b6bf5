tokens @FIXTURES@/encodings/eucjp.html
