tokens @FIXTURES@/reader/no-such-file.html
exit 1
stderr cannot read .*no-such-file.html.*No such file
