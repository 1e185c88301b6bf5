pages @FIXTURES@/layout/paged.html --fixed
