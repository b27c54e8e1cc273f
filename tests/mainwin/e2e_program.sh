#!/bin/sh
# Runs the real program under a virtual X server on a fixture program directory, grabs the
# main window, ends the program with SIGTERM (as a session logout does) and checks that the
# exit sequence wrote the settings.
# usage: e2e_program.sh <zephalon> <fixture writer> <source dir>
set -u
prog=$1
writer=$2
src=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Directories of its own, the sockets' runtime directory among them, so that no copy of the
# program the user runs can see, answer or number this one; its own X server too (xvfb-run -a).
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export TMPDIR="$work/tmp" USER=zeptest
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
"$writer" "$XDG_DATA_HOME/zephalon" "$src" || { echo "fixture not written"; exit 1; }

cat > "$work/inside.sh" <<'INNER'
#!/bin/sh
"$1" > "$2/log.txt" 2>&1 &
pid=$!
i=0
# Up to a minute: a sanitized build on a loaded machine starts slowly.
while [ $i -lt 600 ]; do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Zephalon  zoom : '; then
        break
    fi
    i=$((i + 1))
    sleep 0.1
done
id=$(xwininfo -root -tree | grep '"Zephalon  zoom : ' | awk '{print $1}' | head -n 1)
if [ -z "$id" ]; then
    echo "main window did not appear"
    kill -KILL $pid
    exit 1
fi
sleep 1
import -window "$id" "$2/main.png"
kill -TERM $pid
wait $pid
echo "exit code $?" > "$2/rc.txt"
INNER

xvfb-run -a -s "-screen 0 1280x900x24" sh "$work/inside.sh" "$prog" "$work" || { cat "$work/log.txt"; exit 1; }
cat "$work/rc.txt"
grep -q "exit code 0" "$work/rc.txt" || { echo "program did not end cleanly"; cat "$work/log.txt"; exit 1; }

# The interlinear was drawn: below the menus and the panel's header strip, left of the scroll
# bar, the picture holds text (anti-aliased glyphs give many colours, an empty page one).
w=$(identify -format '%w' "$work/main.png")
h=$(identify -format '%h' "$work/main.png")
colours=$(convert "$work/main.png" -crop "$((w - 40))x$((h - 120))+0+110" +repage -format '%k' info: 2>/dev/null)
[ -n "$colours" ] && [ "$colours" -gt 8 ] || { echo "blank interlinear ($colours colours)"; exit 1; }

# The exit sequence wrote the main settings: a completed start and the passage shown.
ini="$XDG_CONFIG_HOME/zephalon/Software/ZEP2/ZEP.ini.ini"
[ -f "$ini" ] || { echo "no main settings written"; exit 1; }
grep -q '^StartUpMode=2' "$ini" || { echo "start-up not completed"; exit 1; }
grep -q '^bks0=MAT' "$ini" || { echo "passage not saved"; exit 1; }
grep -q '^cr0=1' "$ini" || { echo "chapter not saved"; exit 1; }
echo "ok"
