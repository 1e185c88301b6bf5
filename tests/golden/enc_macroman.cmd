tokens @FIXTURES@/encodings/macroman.html --codepage 10000
