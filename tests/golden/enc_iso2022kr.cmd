tokens @FIXTURES@/encodings/iso2022kr.html
