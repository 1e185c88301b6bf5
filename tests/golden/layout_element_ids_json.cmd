layout @FIXTURES@/layout/element_ids.html --fixed --json
