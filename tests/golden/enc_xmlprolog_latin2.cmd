tokens @FIXTURES@/encodings/xmlprolog-latin2.html --codepage 28592
