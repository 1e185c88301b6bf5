tokens @FIXTURES@/encodings/macroman.html
