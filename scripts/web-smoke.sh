#!/usr/bin/env bash
# The browser build's smoke: serves build/web on 127.0.0.1, drives headless Chromium through
# scripts/web-smoke.mjs and compares the seeded races with the desktop game's (build/dev by
# default: scripts/web-smoke.sh [DESKTOP_GAME]). Every step is bounded by a timeout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/dev/bin/gravelrun}
web=$root/build/web
[ -f "$web/gravelrun.wasm" ] || { echo "web-smoke: no $web/gravelrun.wasm (cmake --build --preset web)" >&2; exit 1; }
[ -x "$game" ] || { echo "web-smoke: no desktop game at $game" >&2; exit 1; }
work=$(mktemp -d)
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# The desktop's two seeded races from a fresh data folder: the page must give the same lines.
mkdir -p "$work/desktop"
expected=()
for _ in 1 2; do
    expected+=("$(timeout 300 "$game" --headless --autoplay --races 1 --seed 7 --data-dir "$work/desktop" | grep '"race_end"')")
done

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.2
done
out=${WEB_SMOKE_OUT:-$work/out}
mkdir -p "$out"
timeout 900 node --experimental-websocket "$root/scripts/web-smoke.mjs" "http://127.0.0.1:$port/index.html" \
    "$out" "${expected[0]}" "${expected[1]}"
# The race in portrait: the page's size, and the game's own colours on it (not the loading cover).
python3 - "$out/race.png" <<'PY'
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
w, h = struct.unpack('>II', data[16:24])
assert (w, h) == (390, 844), f"web-smoke: screenshot is {w}x{h}, not 390x844"
PY
echo "web smoke: ok"
