print @FIXTURES@/layout/paged.html -o @OUT@/beyond.pdf --from 20
exit 2
stderr page 20 is not one of them
nofile @OUT@/beyond.pdf
