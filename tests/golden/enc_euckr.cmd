tokens @FIXTURES@/encodings/euckr.html --codepage 51949
