#!/usr/bin/env bash
# The size of 10 s of orbits (700 refreshes, every one of them a changed frame) captured headless
# as a GIF, a 4:3 GIF and an animated PNG, and the wall time each run takes.
#
#   bench/capture_size.sh
#
# Uses build/bin unless PC_BIN_DIR names another folder of programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${PC_BIN_DIR:-$root/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'idle 700\nkey Esc\n' >"$work/ten-seconds.pcs"
for run in "gif 1:1" "gif 4:3" "png 1:1"; do
  read -r ext aspect <<<"$run"
  start=$(date +%s.%N)
  (cd "$work" && PC_DISPLAY=headless PC_SCRIPT=ten-seconds.pcs PC_CAPTURE="orbits.$ext" \
    PC_CAPTURE_ASPECT="$aspect" "$bin/orbits")
  end=$(date +%s.%N)
  printf '%-4s %-4s %9d bytes  %.2f s\n' "$ext" "$aspect" "$(stat -c %s "$work/orbits.$ext")" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
done
