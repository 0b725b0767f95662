#!/usr/bin/env bash
# CPU that a program costs while it waits at its menu on the terminal display, in a real
# terminal (a detached tmux pane): the process's user + system time over a span of wall time.
#
#   bench/terminal_idle.sh [PROGRAM] [SECONDS]     (default: roster, 20 s)
#
# Uses build/bin unless PC_BIN_DIR names another folder of programs.
set -euo pipefail

program=${1:-roster}
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${PC_BIN_DIR:-$root/build/bin}" && pwd)
work=$(mktemp -d)
server=pcterm-bench-$$
cp -L "$root"/build/test-data/* "$work"/ 2>/dev/null || true

cleanup() { tmux -L "$server" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

tmux -L "$server" -f /dev/null new-session -d -s bench -x 80 -y 25 \
  "cd '$work' && PC_DISPLAY=terminal TERM=tmux-256color exec '$bin/$program'"
sleep 2  # start-up and the first picture are not idle time
pid=$(tmux -L "$server" display-message -p -t bench '#{pane_pid}')

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)

awk -v t=$((after - before)) -v hz="$hz" -v a="$start" -v b="$end" -v p="$program" 'BEGIN {
  cpu = t / hz; wall = b - a
  printf "%s idle on the terminal display: %.3f s of CPU in %.1f s = %.2f %% of a core\n",
         p, cpu, wall, 100 * cpu / wall
}'
