#!/bin/sh
# Start-up to the main window drawn: the bare Qt Widgets window and the real program, started
# in turns under one X server, each run in fresh config and runtime dirs with its own copy of
# the default data. Prints each run, the medians, and the ratios to the bare window: time from
# exec to the end of the first paint, the main thread's CPU time until then, and resident
# memory at that moment; then the program's median time per start-up step.
# usage: startup.sh <zephalon> <bare_window> <default data dir> [runs]
set -eu
app=$1
bare=$2
data=$3
runs=${4:-7}
[ -d "$data" ] || { echo "no default data in $data (run the test suite once)"; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display of our own, so the runs do not share a server with anything else.
display=
for n in $(seq 91 140); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e /tmp/.X11-unix/X${display#:} ] && break
    sleep 0.05
done

data_bytes=$(du -sbL "$data" | cut -f1)

# One run: prints "<ms> <VmRSS kB> <CPU ms>", or "fail" when the window never drew; the
# program's step lines are added to $work/steps.
run_one() {
    home=$work/run
    rm -rf "$home"
    mkdir -p "$home/config" "$home/runtime" "$home/data"
    chmod 700 "$home/runtime"
    cp -r "$data" "$home/data/zephalon"
    out=$home/out
    : >"$out"
    start=$(date +%s%N)
    env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
        ZEPHALON_REPORT_FIRST_PAINT="$start" "$1" >"$out" 2>"$home/err" &
    pid=$!
    painted=
    for _ in $(seq 400); do
        painted=$(sed -n 's/^first-paint //p' "$out")
        [ -n "$painted" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.025
    done
    rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' /proc/$pid/status 2>/dev/null || true)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -z "$painted" ] || [ -z "$rss" ]; then echo fail; return; fi
    cpu=$(sed -n 's/^first-paint-cpu //p' "$out")
    grep '^startup-step' "$out" >>"$work/steps" || true
    echo "$(( (painted - start) / 1000 ))" "$rss" "${cpu:-0}" |
        awk '{ printf "%.1f %d %.1f\n", $1 / 1000, $2, $3 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/bare"
: >"$work/app"
: >"$work/steps"
for i in $(seq "$runs"); do
    b=$(run_one "$bare")
    a=$(run_one "$app")
    echo "run $i: bare $b   zephalon $a"
    [ "$b" = fail ] || echo "$b" >>"$work/bare"
    [ "$a" = fail ] || echo "$a" >>"$work/app"
done
[ -s "$work/bare" ] && [ -s "$work/app" ] || { echo "no run drew its window"; exit 1; }

bare_ms=$(cut -d' ' -f1 "$work/bare" | median)
app_ms=$(cut -d' ' -f1 "$work/app" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare" | median)
app_kb=$(cut -d' ' -f2 "$work/app" | median)
bare_cpu=$(cut -d' ' -f3 "$work/bare" | median)
app_cpu=$(cut -d' ' -f3 "$work/app" | median)
echo "zephalon start-up steps (median ms each: wall, main-thread CPU):"
cut -f2 "$work/steps" | awk '!seen[$0]++' | while IFS= read -r name; do
    wall=$(awk -F'\t' -v n="$name" '$2 == n { print $3 }' "$work/steps" | median)
    cpu=$(awk -F'\t' -v n="$name" '$2 == n { print $4 }' "$work/steps" | median)
    printf '  %-36s %8.1f %8.1f\n' "$name" "$wall" "$cpu"
done
awk -v bm="$bare_ms" -v am="$app_ms" -v bk="$bare_kb" -v ak="$app_kb" -v db="$data_bytes" \
    -v bc="$bare_cpu" -v ac="$app_cpu" 'BEGIN {
    dk = db / 1024
    printf "start to first paint (median): bare %.1f ms, zephalon %.1f ms, ratio %.2f (goal <= 2)\n", bm, am, am / bm
    printf "main-thread CPU to first paint (median): bare %.1f ms, zephalon %.1f ms, ratio %.2f\n", bc, ac, ac / bc
    printf "VmRSS at first paint (median): bare %d kB, zephalon %d kB, data files %d kB\n", bk, ak, dk
    printf "memory ratio (zephalon - data) / bare: %.2f (goal <= 2)\n", (ak - dk) / bk
}'
