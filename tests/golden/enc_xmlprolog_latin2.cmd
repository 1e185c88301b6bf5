tokens @FIXTURES@/encodings/xmlprolog-latin2.html
