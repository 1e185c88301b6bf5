tokens @FIXTURES@/encodings/gb18030.html
