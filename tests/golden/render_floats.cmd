render @FIXTURES@/layout/floats.html -o @OUT@/floats.png --width 400
file @OUT@/floats.png
