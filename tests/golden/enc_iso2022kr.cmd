tokens @FIXTURES@/encodings/iso2022kr.html --codepage 50225
