#!/usr/bin/env bash
# fuzz/run.sh TARGET MINUTES [BUILD_DIR]: one piece of fuzzing. Runs build/fuzz/bin/fuzz_TARGET under
# libFuzzer for MINUTES, growing a working corpus seeded from fuzz/corpus/TARGET, with the target's
# dictionary; a failing input is written to fuzz/findings/TARGET/. Each piece adds a line to
# fuzz/runs.log (date, target, wall seconds, processor seconds, executions, outcome), so the time each
# target has had adds up.
# Afterwards, `fuzz/run.sh --minimize TARGET` merges the working corpus back into fuzz/corpus/TARGET.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = "--minimize" ]; then
  T="${2:?target}"; BIN="${3:-$HERE/../build/fuzz}/bin/fuzz_$T"
  mkdir -p "$HERE/corpus/$T.min"
  # Hand-written seeds (named, not hashed) stay whether the merge needs them or not.
  [ -d "$HERE/corpus/$T" ] && find "$HERE/corpus/$T" -maxdepth 1 -type f ! -regex '.*/[0-9a-f]\{40\}' \
    -exec cp {} "$HERE/corpus/$T.min/" \;
  "$BIN" -merge=1 "$HERE/corpus/$T.min" "$HERE/corpus/$T" "/tmp/quillon-fuzz/$T" >/dev/null 2>&1
  rm -rf "$HERE/corpus/$T" && mv "$HERE/corpus/$T.min" "$HERE/corpus/$T"
  echo "$T: $(ls "$HERE/corpus/$T" | wc -l) inputs in the corpus"
  exit 0
fi
T="${1:?usage: fuzz/run.sh TARGET MINUTES [BUILD_DIR]}"; MIN="${2:?minutes}"; BIN="${3:-$HERE/../build/fuzz}/bin/fuzz_$T"
case "$T" in
  style) DICT="-dict=$HERE/dict/css.dict" ;;
  buffer|tokenizer|layout|print) DICT="-dict=$HERE/dict/html.dict" ;;
  *) DICT="" ;;
esac
WORK=/tmp/quillon-fuzz/$T; mkdir -p "$WORK" "$HERE/findings/$T"
SEEDS="$HERE/corpus/$T"; [ -d "$SEEDS" ] || SEEDS="$HERE/corpus/layout"
LOG=$(mktemp)
set +e
"$BIN" $DICT -max_total_time=$((MIN * 60)) -timeout=20 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$HERE/findings/$T/" "$WORK" "$SEEDS" >"$LOG" 2>&1
RC=$?
set -e
# The processor time the fuzzer had: run niced beside other work, it can be far less than the wall
# time asked for, and the log says both.
times >"$LOG.times"
CPU=$(tail -n1 "$LOG.times" | awk '{ T = 0; for (I = 1; I <= 2; ++I) { split($I, M, "m"); split(M[2], S, "s"); T += M[1] * 60 + S[1] } printf "%d", T + 0.5 }')
rm -f "$LOG.times"
RUNS=$(sed -n 's/^stat::number_of_executed_units: *//p' "$LOG" | tail -n1)
SECS=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$LOG" | tail -n1)
OUTCOME=clean; [ $RC -eq 0 ] || OUTCOME="finding (exit $RC): $(grep -m1 -E 'ERROR|==ERROR|Test unit written' "$LOG" | head -c 200)"
echo "$(date -u +%F) $T ${SECS:-$((MIN * 60))}s ${CPU}s-cpu ${RUNS:-?} executions $OUTCOME" | tee -a "$HERE/runs.log"
[ $RC -eq 0 ] || tail -n 40 "$LOG"
rm -f "$LOG"
