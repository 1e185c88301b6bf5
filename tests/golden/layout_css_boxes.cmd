layout @FIXTURES@/layout/css-boxes.html --fixed --width 400 --json
