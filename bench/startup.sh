#!/bin/sh
# Start-up to the main window drawn: the bare Qt Widgets window and the real program, started
# in turns under one X server, each run in fresh config and runtime dirs with its own copy of
# the default data. Prints each run, the medians, and the ratios to the bare window: time from
# exec to the end of the first paint, and resident memory at that moment.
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

# One run: prints "<ms> <VmRSS kB>", or "fail" when the window never drew.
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
        ZEPHALON_REPORT_FIRST_PAINT=1 "$1" >"$out" 2>"$home/err" &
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
    echo "$(( (painted - start) / 1000 ))" "$rss" | awk '{ printf "%.1f %d\n", $1 / 1000, $2 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/bare"
: >"$work/app"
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
awk -v bm="$bare_ms" -v am="$app_ms" -v bk="$bare_kb" -v ak="$app_kb" -v db="$data_bytes" 'BEGIN {
    dk = db / 1024
    printf "start to first paint (median): bare %.1f ms, zephalon %.1f ms, ratio %.2f (goal <= 2)\n", bm, am, am / bm
    printf "VmRSS at first paint (median): bare %d kB, zephalon %d kB, data files %d kB\n", bk, ak, dk
    printf "memory ratio (zephalon - data) / bare: %.2f (goal <= 2)\n", (ak - dk) / bk
}'
