tokens
exit 2
