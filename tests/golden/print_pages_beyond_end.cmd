pages @FIXTURES@/layout/paged.html --fixed --from 7
exit 2
stderr the document has 6 pages; page 7 is not one of them
