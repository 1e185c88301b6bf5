tokens @FIXTURES@/encodings/iso2022jp.html
