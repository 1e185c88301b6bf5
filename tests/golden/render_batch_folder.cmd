render @FIXTURES@/layout/floats.html @FIXTURES@/layout/lists.html @FIXTURES@/layout/missing-file.html -o @OUT@/batch-render/ --jobs 2 --width 300 --height 200
exit 1
stderr cannot read
file @OUT@/batch-render/floats.png
file @OUT@/batch-render/lists.png
nofile @OUT@/batch-render/missing-file.png
