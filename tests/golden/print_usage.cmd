pages @FIXTURES@/layout/paged.html --fixed --scale 9
exit 2
stderr usage: quillon-cli pages
