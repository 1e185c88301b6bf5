layout @FIXTURES@/layout/plain.txt --fixed --width 2000 --text
