tokens @FIXTURES@/encodings/gbk.html --codepage 936
