layout @FIXTURES@/layout/inline_ids.html --fixed --json
