#!/usr/bin/env python3
"""check_boxes.py CLI CASE.html EXPECTED.json [WIDTH]

Lays CASE.html out with `CLI layout --fixed --json` at WIDTH (500 by default) and compares the
box of every id in EXPECTED.json (boxes a browser gave, see README.md) with ours: each of x, y,
width and height within 1 px. Prints one line per miss; exits 1 when any id misses.
"""
import json
import subprocess
import sys


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    cli, case, expected = sys.argv[1:4]
    width = sys.argv[4] if len(sys.argv) == 5 else "500"
    run = subprocess.run([cli, "layout", case, "--fixed", "--json", "--width", width],
                         capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        return 1
    ours = json.loads(run.stdout)
    with open(expected, encoding="utf-8") as f:
        want = json.load(f)
    misses = 0
    for name, box in want.items():
        got = ours.get(name)
        if box is None or got is None:
            if box is not got:
                print(f"{name}: expected {box}, ours {got}")
                misses += 1
            continue
        deltas = {k: got[k] - box[k] for k in ("x", "y", "width", "height") if abs(got[k] - box[k]) > 1}
        if deltas:
            print(f"{name}: ours {got}, expected {box}, off by {deltas}")
            misses += 1
    print(f"{case}: {len(want) - misses}/{len(want)} boxes within 1 px")
    return 1 if misses else 0


if __name__ == "__main__":
    sys.exit(main())
