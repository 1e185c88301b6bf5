tokens @FIXTURES@/encodings/koi8r.html
