layout
exit 2
