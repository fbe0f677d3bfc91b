#!/bin/sh
# The desktop program on its idle title screen under Xvfb: the share of one core its process
# (every thread) uses over SECONDS (10 by default) of real time, after a few seconds to start.
#
#   bench/idle_cpu.sh [PROGRAM]        (build/release/skypop by default)
#   DISPLAY_NUMBER=950 SECONDS_IDLE=10 bench/idle_cpu.sh
#
# Prints "idle_cpu_percent=N". Xvfb runs on DISPLAY_NUMBER (99 by default) for this run only.
set -eu

cd "$(dirname "$0")/.."
program=${1:-build/release/skypop}
display=${DISPLAY_NUMBER:-99}
idle=${SECONDS_IDLE:-10}
[ -x "$program" ] || { echo "$program is not built: run make build" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install -y xvfb)" >&2; exit 2; }

Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
DISPLAY=":$display" "$program" --memory --windowed 1280x720 >/dev/null 2>&1 &
game=$!
trap 'kill "$game" "$xvfb" 2>/dev/null || true' EXIT
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
before=$(ticks)
sleep "$idle"
after=$(ticks)
awk -v a="$before" -v b="$after" -v hz="$(getconf CLK_TCK)" -v s="$idle" \
    'BEGIN { printf "idle_cpu_percent=%.1f\n", (b - a) / hz / s * 100 }'
