tokens @FIXTURES@/encodings/utf16be.html
