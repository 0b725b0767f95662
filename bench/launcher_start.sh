#!/usr/bin/env bash
# What the launcher adds to a program's start: roster run headless to the exit of a script that
# ends it at once, bare (in a prepared data folder) and through pc-suite (whose data folder is
# already made, as on every start after the first), and the launcher alone (--version), timed
# by hyperfine.
#
#   bench/launcher_start.sh [BUILD_DIR]     (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

printf 'key F Up Enter\n' > "$home/script"
export HOME=$home PC_DISPLAY=headless PC_SCRIPT=$home/script
unset XDG_DATA_HOME PC_SUITE_HOME PC_DUMP_DIR
"$build/bin/pc-suite" roster  # makes the data folder once
folder=$("$build/bin/pc-suite" where roster)

cd "$folder"  # the bare program finds its files here; the launcher goes here itself
# Medians as well as means: a busy machine throws long outliers into both.
hyperfine -N --warmup 20 --min-runs 500 --export-json "$home/times.json" \
  -n bare "$build/bin/roster" -n pc-suite "$build/bin/pc-suite roster" \
  -n "pc-suite alone" "$build/bin/pc-suite --version"
python3 - "$home/times.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"{r['command']:>15}: median {r['median'] * 1000:.2f} ms, min {r['min'] * 1000:.2f} ms")
PY
