pages @FIXTURES@/layout/paged.html --fixed --from 4 --to 3
exit 2
stderr page range 4 to 3 is empty
