pages @FIXTURES@/layout/paged.html --fixed --from 3 --to 4 --scale 0.5
