#!/bin/sh
# Workload "rise" in Skypop, in LÖVE and at the flat-array limit, then the real "Game" scene's
# churn and its busiest level, the desktop's drawing of a frame beside a plain SDL2 loop that
# copies the same pictures to the same places, and the idle title's share of a core, all in
# one run pinned to one core, printed as tables.
# Shared machines are noisy: compare the ratios of one run, never figures from two runs. Each
# figure is the best of REPEAT runs (3 by default), as a burst of other work only slows a run.
#
#   bench/side_by_side.sh            (after `make build`; `make bench-peers` does both)
#   CORE=5 PEERS=/path/to/peers BUILD=build/release bench/side_by_side.sh
#
# PEERS holds love-rise/ (run by `love`, from the Debian package "love") and limit-rise/rise.cpp.
# The idle figure needs Xvfb (DISPLAY_NUMBER=99 by default; see bench/idle_cpu.sh).
set -eu

cd "$(dirname "$0")/.."
CORE=${CORE:-3}
PEERS=${PEERS:-../shared/peers}
BUILD=${BUILD:-build/release}
SIZES="1000 10000 100000 300000 1000000"
REPEAT=${REPEAT:-3}

pinned() { taskset -c "$CORE" "$@"; }

# Counters of the benchmarks that `filter` picks, from Google Benchmark's CSV output, times
# `scale`: a line for each, its name, then the counters of its run with the least of the first
# counter, one a word. Their REPEAT runs are interleaved at random, so that a burst of other work
# slows one run of several benchmarks, not every run of one. Google Benchmark's own columns
# (cpu_time) are named bare, the benchmark's counters in quotes.
named_counters() { # program filter scale counter...
    program=$1 filter=$2 scale=$3
    shift 3
    pinned "$BUILD/bench/$program" --benchmark_filter="$filter" --benchmark_format=csv \
        --benchmark_repetitions="$REPEAT" --benchmark_enable_random_interleaving=true \
        2>/dev/null | awk -F, -v wanted="$*" -v scale="$scale" '
            function column(name) { return ("\"" name "\"") in col ? col["\"" name "\""] : col[name] }
            NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; n = split(wanted, names, " "); next }
            $1 ~ /_(mean|median|stddev|cv)"?$/ { next }
            {
                name = $1
                gsub(/"/, "", name)
                first = $(column(names[1]))
                if (!(name in best) || first + 0 < best[name] + 0) {
                    if (!(name in best)) order[++count] = name
                    best[name] = first
                    line[name] = ""
                    for (k = 1; k <= n; k++) {
                        c = column(names[k])
                        line[name] = line[name] sprintf("%s%.2f", (k > 1 ? " " : ""), $c * scale)
                    }
                }
            }
            END { for (i = 1; i <= count; i++) print order[i], line[order[i]] }'
}

# The same for a single benchmark, without its name.
counters() { # program filter scale counter...
    named_counters "$@" | cut -d' ' -f2-
}

peer() { # command... ; prints its least ns_per_object of REPEAT runs
    for _ in $(seq "$REPEAT"); do
        pinned "$@" 2>/dev/null | sed -n 's/.*ns_per_object=\([0-9.]*\).*/\1/p' | tail -n 1
    done | sort -g | head -n 1
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'; }

for program in rise_bench game_bench draw_bench; do
    [ -x "$BUILD/bench/$program" ] || { echo "$program is not built: run make build" >&2; exit 2; }
done
limit="$BUILD/bench/limit-rise"
g++ -O2 "$PEERS/limit-rise/rise.cpp" -o "$limit"
if command -v love >/dev/null 2>&1; then have_love=1; else
    have_love=0
    echo "LÖVE is missing (apt-get install -y love): its column stays empty" >&2
fi

echo "rise, ns per object per frame, core $CORE"
echo
echo "| objects | Skypop | LÖVE | limit | Skypop / LÖVE | Skypop / limit |"
echo "|---:|---:|---:|---:|---:|---:|"
for n in $SIZES; do
    ours=$(counters rise_bench "BM_RiseFrame/$n\$" 1e9 ns_per_object)
    theirs=""
    [ "$have_love" = 1 ] && theirs=$(peer love "$PEERS/love-rise" "--n=$n")
    floor=$(peer "$limit" "$n")
    echo "| $n | $ours | ${theirs:--} | $floor | $(ratio "$ours" "$theirs") | $(ratio "$ours" "$floor") |"
done

echo
echo "churn in the real Game scene, ns per balloon per frame; beside it the same field with no"
echo "escapes (rising): the difference is what the escapes and respawns cost"
echo
echo "| balloons | churn | rising |"
echo "|---:|---:|---:|"
named_counters game_bench 'BM_(Churn|Rising)/' 1e9 ns_per_balloon | awk '
    { split($1, name, "/"); ns[name[1], name[2]] = $2 }
    END {
        n = split("500 5000 50000", sizes, " ")
        for (i = 1; i <= n; i++) printf "| %s | %s | %s |\n", sizes[i], ns["BM_Churn", sizes[i]], ns["BM_Rising", sizes[i]]
    }'

echo
echo "level 63 played to its victory, µs (median of 5 attempts)"
echo
echo "| busiest frame of play | load frame | mean frame |"
echo "|---:|---:|---:|"
counters game_bench BM_Level63 1 busiest_frame_us load_frame_us mean_frame_us |
    awk '{ printf "| %s | %s | %s |\n", $1, $2, $3 }'

echo
echo "drawing a frame of the Game scene with N balloons (SDL's software renderer), ms of CPU"
echo
echo "| balloons | size | Skypop | plain SDL2 loop | Skypop / plain |"
echo "|---:|---:|---:|---:|---:|"
for width in 1280 1920; do
    height=$((width * 9 / 16))
    for n in 50 500 5000; do
        ours=$(counters draw_bench "BM_DrawGameFrame/balloons:$n/width:$width\$" 1 cpu_time)
        plain=$(counters draw_bench "BM_DrawGameFrameLimit/balloons:$n/width:$width\$" 1 cpu_time)
        echo "| $n | ${width}x$height | $ours | $plain | $(ratio "$ours" "$plain") |"
    done
done

echo
echo "the title screen left idle under Xvfb, % of a core over 10 s (the whole process)"
echo
if command -v Xvfb >/dev/null 2>&1 && [ -x "$BUILD/skypop" ]; then
    echo "| Skypop |"
    echo "|---:|"
    echo "| $(pinned bench/idle_cpu.sh "$BUILD/skypop" | sed -n 's/idle_cpu_percent=//p') |"
else
    echo "(Xvfb or $BUILD/skypop is missing: apt-get install -y xvfb; make build)"
fi
