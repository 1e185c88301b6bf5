tokens @FIXTURES@/encodings/latin2.html
