#!/usr/bin/env bash
# Every speed figure of the game in one run, each set against its goal as a ratio to its limit (a
# plain loop, a direct call) or as the figure itself: the headless races, the race bench, the
# windowed frame rate, the listener lists, property writes and tweens. Uses the release preset's
# binaries (build/bin; BIN_DIR overrides). A binary or option a figure needs that is missing is
# named in the table and the script exits 1 at the end; no figure is made up.
#   bench/run-all.sh                 # everything
#   LEVELS="level2 level5" bench/run-all.sh
#   SKIP_WINDOW=1 bench/run-all.sh   # no Xvfb run
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${BIN_DIR:-$root/build/bin}"
levels="${LEVELS:-level1 level2 level5 level12}"
reps="${REPETITIONS:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rows="$work/rows.tsv"  # figure, value, goal, verdict
: >"$rows"
missing=0

row() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$rows"; }
need() {
    if [ ! -x "$bin/$1" ]; then
        echo "run-all: $bin/$1 is missing (build the release preset)" >&2
        row "$2" "MISSING: $1" "$3" "-"
        missing=1
        return 1
    fi
}
# Medians of a Google Benchmark binary's runs, as JSON.
bench_json() {
    local exe="$1" filter="$2" out="$3"
    "$bin/$exe" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
        --benchmark_report_aggregates_only=true --benchmark_format=json >"$out" 2>/dev/null
}

# --- headless races ----------------------------------------------------------------------------
if need gravelrun "headless races: game time / wall time" ">= 200x"; then
    data="$(mktemp -d -p "$work")"
    /usr/bin/time -v -o "$work/time.txt" "$bin/gravelrun" --headless --races 10 --seed 1 \
        --data-dir "$data" >"$work/races.jsonl" 2>"$work/races.err"
    status=$?
    python3 - "$work/races.jsonl" "$work/time.txt" "$status" >>"$rows" <<'EOF'
import json, re, sys
lines, timefile, status = sys.argv[1], sys.argv[2], int(sys.argv[3])
game = 0.0
races = 0
for line in open(lines):
    line = line.strip()
    if not line.startswith("{"):
        continue
    event = json.loads(line)
    if event.get("event") == "race_end":
        game += float(event["time"])
        races += 1
text = open(timefile).read()
m = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", text)
wall = (int(m.group(1) or 0) * 3600 + int(m.group(2)) * 60 + float(m.group(3))) if m else 0
peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1)) / 1024
if status != 0 or races != 10 or wall <= 0:
    print(f"headless races: game time / wall time\tFAILED (exit {status}, {races} race ends)\t>= 200x\tno")
else:
    ratio = game / wall
    print(f"headless races: game time / wall time\t{ratio:.0f}x ({game:.0f} game s in {wall:.2f} s)\t>= 200x\t{'yes' if ratio >= 200 else 'no'}")
    print(f"headless races: peak memory\t{peak:.1f} MB\t< 64 MB\t{'yes' if peak < 64 else 'no'}")
EOF
fi

# --- race bench --------------------------------------------------------------------------------
if need bench_race_speed_bench "race bench" "0 allocations per racing frame"; then
    "$bin/bench_race_speed_bench" --benchmark_format=json >"$work/race.json" 2>/dev/null
    python3 - "$work/race.json" >>"$rows" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
for b in doc.get("benchmarks", []):
    counters = {k: v for k, v in b.items() if isinstance(v, (int, float)) and k not in (
        "iterations", "real_time", "cpu_time", "repetitions", "repetition_index", "threads",
        "family_index", "per_family_instance_index")}
    text = ", ".join(f"{k} {v:.4g}" for k, v in sorted(counters.items()))
    print(f"race bench {b['name']}\t{text}\t>= 200x real time, 0 allocations per frame\tsee figures")
EOF
fi

# --- window --------------------------------------------------------------------------------------
if [ -z "${SKIP_WINDOW:-}" ] && need gravelrun "window fps" ">= 60 fps"; then
    if ! "$bin/gravelrun" --help 2>&1 | grep -q -- '--stats'; then
        echo "run-all: gravelrun has no --stats option yet" >&2
        row "window fps" "MISSING: gravelrun --stats" ">= 60 fps" "-"
        missing=1
    elif ! command -v xvfb-run >/dev/null; then
        row "window fps" "MISSING: xvfb-run" ">= 60 fps" "-"
        missing=1
    else
        for level in $levels; do
            data="$(mktemp -d -p "$work")"
            SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$bin/gravelrun" \
                --autoplay --fps 1000 --frames 600 --level "$level" --seed 1 --stats \
                --data-dir "$data" >"$work/win.out" 2>&1
            python3 - "$work/win.out" "$level" >>"$rows" <<'EOF'
import json, sys
path, level = sys.argv[1], sys.argv[2]
stats = None
for line in open(path, errors="replace"):
    line = line.strip()
    if line.startswith("{") and '"event":"stats"' in line.replace(" ", ""):
        stats = json.loads(line)
if stats is None:
    print(f"window {level}: fps\tFAILED (no stats line)\t>= 60 fps\tno")
else:
    fps = float(stats["fps"])
    print(f"window {level}: fps\t{fps:.1f}, {float(stats['draw_calls']):.0f} draw calls\t>= 60 fps\t{'yes' if fps >= 60 else 'no'}")
    first = float(stats["first_race_frame_s"])
    print(f"window {level}: launch to first race frame\t{first:.2f} s\t<= 0.5 s\t{'yes' if first <= 0.5 else 'no'}")
EOF
        done
    fi
fi

# --- listener lists, property writes, tweens -----------------------------------------------------
if need bench_listener_bench "listener lists" "<= 1.5x"; then
    bench_json bench_listener_bench '.' "$work/listener.json"
fi
if need bench_mvvm_bench "property write" "<= 2x"; then
    bench_json bench_mvvm_bench 'DirectStdFunction|WriteNewValue' "$work/mvvm.json"
fi
if need bench_tween_bench "tweens" "<= 2x"; then
    bench_json bench_tween_bench 'FloatTweensUpdate$|FloatTweensUpdateAfterChurn|PlainEasedFloatLoop|EndingOver60|FacadeTweenPlays' \
        "$work/tween.json"
fi
python3 - "$work" >>"$rows" <<'EOF'
import json, os, sys
work = sys.argv[1]
medians = {}
for name in ("listener", "mvvm", "tween"):
    path = os.path.join(work, name + ".json")
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        continue
    for b in json.load(open(path)).get("benchmarks", []):
        if b.get("aggregate_name", "median") == "median":
            medians[b["run_name"]] = b
def ns(name, counter=None):
    b = medians.get(name)
    if b is None:
        return None
    if counter:
        return b[counter] * 1e9
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
    return b["cpu_time"] * scale
def ratio(label, num, den, goal, extra=""):
    if num is None or den is None:
        print(f"{label}\tMISSING\t<= {goal}x\t-")
        return
    r = num / den
    print(f"{label}\t{r:.2f}x ({num:.3g} ns vs {den:.3g} ns){extra}\t<= {goal}x\t{'yes' if r <= goal else 'no'}")
for n in (1, 8):
    ratio(f"notify {n} listener(s) vs std::function loop", ns(f"BM_ListenerNotify/{n}"),
          ns(f"BM_StdFunctionLoop/{n}"), 1.5)
    ratio(f"notify {n} member listener(s) vs std::function loop", ns(f"BM_ListenerNotifyMember/{n}"),
          ns(f"BM_StdFunctionLoop/{n}"), 1.5)
empty = ns("BM_ListenerNotify/0")
if empty is not None:
    print(f"notify an empty list\t{empty:.2f} ns\tone load and a branch\t{'yes' if empty < 1 else 'no'}")
b = medians.get("BM_ListenerAddRemove/8")
if b is not None:
    print(f"add + remove with 8 listeners: allocations per pair\t{b['allocs/iter']:.3g} ({b['allocs']:.0f} in all)\t<= 1\t{'yes' if b['allocs/iter'] <= 1 else 'no'}")
ratio("property write, 1 listener, through a reference, vs the direct call",
      ns("BM_WriteNewValue/1"), ns("BM_DirectStdFunction/1"), 2)
ratio("property write, 1 listener, on the member, vs the direct call",
      ns("BM_WriteNewValueOnMember/1"), ns("BM_DirectStdFunction/1"), 2)
ratio("64k float tweens vs hand-written eased loop (fresh)", ns("BM_FloatTweensUpdate", "per_tween"),
      ns("BM_PlainEasedFloatLoop", "per_tween"), 2)
ratio("64k float tweens vs hand-written eased loop (after 10 rounds of churn)",
      ns("BM_FloatTweensUpdateAfterChurn", "per_tween"), ns("BM_PlainEasedFloatLoop", "per_tween"), 2)
ratio("64k tweens ending over 60 frames vs running ones, per tween-frame",
      ns("BM_FloatTweensEndingOver60Frames", "per_tween_frame"), ns("BM_FloatTweensUpdate", "per_tween"), 1)
b = medians.get("BM_FacadeTweenPlays")
if b is not None:
    print(f"playing a facade tween (curve ease, completion callback): allocations per play\t{b['allocs_per_play']:.3g}\t0\t{'yes' if b['allocs_per_play'] == 0 else 'no'}")
EOF

echo
printf '%-72s %-44s %-34s %s\n' figure measured goal met
awk -F'\t' '{ printf "%-72s %-44s %-34s %s\n", $1, $2, $3, $4 }' "$rows"
if grep -q $'\tMISSING' "$rows" || [ "$missing" -ne 0 ]; then
    echo
    echo "run-all: some figures are missing (see above); exit 1" >&2
    exit 1
fi
