styles
exit 2
