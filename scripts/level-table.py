#!/usr/bin/env python3
"""Per-level figures from many headless races of the game.

Runs `gravelrun --headless --races R --seed S` for S in 1..N, each in a fresh data folder (so each
seed is a new player's career), reads the race-end and race-stats lines and prints one Markdown
table row per level scene: tries, finish rate, crash rate, top-ten rate, median time of finished
races, bots, bots ahead at the finish (over finished races), bot crashes per race, the share of
bots crashing in the first 5 s and median overtakes; then a line over all races. With --json the
same figures go to a file as well.

    scripts/level-table.py --seeds 50 --races 12 [--game build/bin/gravelrun] [--jobs 6]
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_seed(game, seed, races, extra, timeout):
    with tempfile.TemporaryDirectory(prefix="level-table-") as data:
        args = [game, "--headless", "--races", str(races), "--seed", str(seed), "--data-dir", data]
        args += extra
        try:
            done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired as e:
            out = e.stdout.decode() if isinstance(e.stdout, bytes) else (e.stdout or "")
            return seed, out, f"timed out after {timeout} s"
        problem = None if done.returncode == 0 else f"exit {done.returncode}: {done.stderr.strip()[-300:]}"
        return seed, done.stdout, problem


def events_of(output):
    """The JSON event lines of a game's output, in order; other lines are skipped."""
    for line in output.splitlines():
        if not line.startswith("{"):
            continue
        try:
            yield json.loads(line)
        except json.JSONDecodeError:
            continue


def races_of(output):
    """Pairs each race-end line with the race-stats line after it."""
    races, end = [], None
    for event in events_of(output):
        if event.get("event") == "race_end":
            end = event
        elif event.get("event") == "race_stats" and end is not None:
            races.append({**end, **event, "level": end["level"]})
            end = None
    return races


def level_key(scene):
    digits = "".join(c for c in scene if c.isdigit())
    return (int(digits) if digits else 0, scene)


def median(values):
    return statistics.median(values) if values else float("nan")


def figures(races):
    won = [r for r in races if r["result"] == "win"]
    bots = sum(r["bots"] for r in races)
    return {
        "tries": len(races),
        "finish": len(won) / len(races),
        "crash": 1 - len(won) / len(races),
        "top_ten": sum(1 for r in won if r["place"] <= 10) / len(races),
        "median_time": median([r["time"] for r in won]),
        "bots": max(r["bots"] for r in races),
        "bots_ahead": statistics.mean([r["bots_ahead"] for r in won]) if won else float("nan"),
        "bot_crashes": statistics.mean([r["bot_crashes"] for r in races]),
        "early_crashes": sum(r["early_bot_crashes"] for r in races) / bots if bots else 0.0,
        "median_overtakes": median([r["overtakes"] for r in races]),
    }


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--seeds", type=int, default=50)
    p.add_argument("--first-seed", type=int, default=1)
    p.add_argument("--races", type=int, default=12)
    p.add_argument("--game", default=os.path.join(ROOT, "build", "bin", "gravelrun"))
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--timeout", type=float, default=600)
    p.add_argument("--json", help="also write the figures to this file")
    p.add_argument("extra", nargs="*", help="more arguments for the game (after --)")
    a = p.parse_args()

    seeds = range(a.first_seed, a.first_seed + a.seeds)
    races, problems = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        jobs = [pool.submit(run_seed, a.game, s, a.races, a.extra, a.timeout) for s in seeds]
        for job in concurrent.futures.as_completed(jobs):
            seed, out, problem = job.result()
            races.extend(races_of(out))
            if problem:
                problems.append(f"seed {seed}: {problem}")
    if not races:
        sys.exit("no race ended: " + "; ".join(problems))

    by_level = {}
    for r in races:
        by_level.setdefault(r["scene"], []).append(r)
    header = ["level", "tries", "finish", "crash", "top ten", "median time (s)", "bots",
              "bots ahead at finish", "bot crashes / race", "bots crashing in first 5 s",
              "median overtakes"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    table = {}
    for scene in sorted(by_level, key=level_key):
        f = table[scene] = figures(by_level[scene])
        print(f"| {scene} | {f['tries']} | {f['finish']:.0%} | {f['crash']:.0%} | {f['top_ten']:.0%}"
              f" | {f['median_time']:.1f} | {f['bots']} | {f['bots_ahead']:.2f}"
              f" | {f['bot_crashes']:.1f} | {f['early_crashes']:.0%} | {f['median_overtakes']:.1f} |")
    total = figures(races)
    print(f"\nAll {total['tries']} races: median overtakes {total['median_overtakes']:.1f}, bots crashing"
          f" in the first 5 s {total['early_crashes']:.0%}, bot crashes per race"
          f" {total['bot_crashes']:.1f}, crash rate {total['crash']:.0%}.")
    for line in problems:
        print("problem: " + line, file=sys.stderr)
    if a.json:
        with open(a.json, "w") as out:
            json.dump({"levels": table, "all": total, "problems": problems}, out, indent=1)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
