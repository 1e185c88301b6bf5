tokens @FIXTURES@/reader/open-comment.html
