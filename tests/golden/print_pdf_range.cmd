print @FIXTURES@/layout/paged.html -o @OUT@/paged.pdf --from 2 --to 3
file @OUT@/paged.pdf
