#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, with a window manager
# (--wm) and the accessibility bus (--atspi) when asked; takes them all down
# afterwards, whatever happens. The command is stopped after
# VELMORA_DISPLAY_TIMEOUT seconds (120 by default).
#
# usage: with-display.sh [--wm] [--atspi] [--scale N] -- command [args...]
set -euo pipefail

wm=0
atspi=0
scale=""
while (($#)); do
    case "$1" in
        --wm) wm=1 ;;
        --atspi) atspi=1 ;;
        --scale) scale="$2"; shift ;;
        --) shift; break ;;
        *) echo "with-display.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
(($#)) || { echo "usage: with-display.sh [--wm] [--atspi] [--scale N] -- command" >&2; exit 2; }

# Inside the session bus that --atspi starts: the bus launcher first, then
# the command once the accessibility bus answers.
if [[ "${VELMORA_INSIDE_SESSION:-}" == 1 ]]; then
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    trap 'kill $launcher 2>/dev/null || true' EXIT
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.1
    done
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1 \
        || { echo "with-display.sh: the accessibility bus did not start" >&2; exit 1; }
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    status=0
    timeout --kill-after=5 "${VELMORA_DISPLAY_TIMEOUT:-120}" "$@" || status=$?
    exit "$status"
fi

for tool in Xvfb xprop timeout; do
    command -v "$tool" >/dev/null || { echo "with-display.sh: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number once it listens, so
# parallel tests never meet. Two servers starting at once may still race for
# one number and the loser goes away; a display that does not answer is
# started again.
start_display() {
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    pids+=("$xvfb")
    for _ in $(seq 100); do
        [[ -s "$work/display" ]] && break
        sleep 0.1
    done
    if [[ ! -s "$work/display" ]]; then
        kill "$xvfb" 2>/dev/null || true
        return 1
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
    for _ in $(seq 50); do
        xprop -root >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    kill "$xvfb" 2>/dev/null || true
    return 1
}
started=0
for _ in 1 2 3; do
    if start_display; then
        started=1
        break
    fi
done
((started)) || { echo "with-display.sh: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
[[ -n "$scale" ]] && export QT_SCALE_FACTOR="$scale"

# A window manager announces itself on the root window once it runs; one that
# gave up on the display is started again.
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if ((wm)); then
    for _ in 1 2 3; do
        openbox --sm-disable >"$work/wm.log" 2>&1 &
        wm_pid=$!
        pids+=("$wm_pid")
        for _ in $(seq 50); do
            wm_runs && break
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.1
        done
        wm_runs && break
        kill "$wm_pid" 2>/dev/null || true
    done
    wm_runs || { echo "with-display.sh: the window manager did not start:" >&2; cat "$work/wm.log" >&2; exit 1; }
fi

status=0
if ((atspi)); then
    VELMORA_INSIDE_SESSION=1 dbus-run-session -- "$0" -- "$@" || status=$?
else
    timeout --kill-after=5 "${VELMORA_DISPLAY_TIMEOUT:-120}" "$@" || status=$?
fi
((status == 124)) && echo "with-display.sh: timed out: $*" >&2
exit "$status"
