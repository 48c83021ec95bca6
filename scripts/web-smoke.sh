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
node_flags=()
node --experimental-websocket -e 0 2>/dev/null && node_flags=(--experimental-websocket)
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} timeout 900 node "${node_flags[@]}" "$root/scripts/web-smoke.mjs" "http://127.0.0.1:$port/index.html" \
    "$out" "${expected[0]}" "${expected[1]}"
# The race in portrait at the phone's size: the place display's backdrop, the coin of the money
# display, the restart button and the blue rider in the middle.
for png in race touch before-touch; do
    size=$(python3 -c "import struct, sys; d = open(sys.argv[1], 'rb').read(); print('%dx%d' % struct.unpack('>II', d[16:24]))" "$out/$png.png")
    [ "$size" = 390x844 ] || { echo "web-smoke: $png.png is $size, not 390x844" >&2; exit 1; }
done
python3 "$root/scripts/check-screenshot.py" "$out/race.png" 140,30=#5A708C 276,29=#FAD24C 349,93=#F5C21B
# The rider's blue, somewhere about the middle of the lower half (the view follows it, nearer or
# further with its speed and steering: about 190 pixels at its furthest, 650-900 behind the
# autopilot; none when the rider has crashed and the view follows the thrown body).
for png in race touch; do
    python3 - "$root/scripts/check-screenshot.py" "$out/$png.png" <<'PY'
import runpy, sys
read_png = runpy.run_path(sys.argv[1])["read_png"]
w, h, c, rows = read_png(sys.argv[2])
want = (0x27, 0x9B, 0xFF)
n = sum(1 for y in range(500, 720) for x in range(130, 260)
        if all(abs(rows[y][x * c + k] - want[k]) <= 40 for k in range(3)))
if n < 120:
    sys.exit(f"web-smoke: no rider in the middle of {sys.argv[2]} ({n} blue pixels)")
print(f"ok  the rider's blue: {n} pixels")
PY
done
# Before the touch the level's start screen (the shop's blue speed button); after it the race's
# place display and restart button.
python3 "$root/scripts/check-screenshot.py" "$out/before-touch.png" 65,375=#2C88D4 60,400=#2C88D4
python3 "$root/scripts/check-screenshot.py" "$out/touch.png" 140,30=#5A708C 349,93=#F5C21B
echo "web smoke: ok"
