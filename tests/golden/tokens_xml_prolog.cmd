tokens @FIXTURES@/reader/prolog-8859-2.xhtml
