tokens @FIXTURES@/encodings/utf16le-bom.html
