tokens @FIXTURES@/encodings/koi8r.html --codepage 20866
