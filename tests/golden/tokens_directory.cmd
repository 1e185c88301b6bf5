tokens @FIXTURES@/reader
exit 1
stderr Is a directory
