render @FIXTURES@/layout/floats.html
exit 2
