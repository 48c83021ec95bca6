#!/usr/bin/env python3
"""The forks of levels as the autopilot rides them: time through and crash rate per branch.

Plays one race of each named level per seed (`gravelrun --headless --level NAME --races 1`, a
fresh data folder each), reads the fork lines the game prints at each race end (the branch taken,
the seconds from a divider's nose to its tail, or a crash between them) and prints one Markdown
row per level, fork and branch; then the level-table figures of the same races.

    scripts/fork-table.py --seeds 40 level7 level10 level12 [--jobs 5] [--profile expert]
"""
import argparse
import concurrent.futures
import importlib.util
import os
import statistics
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_source = importlib.util.spec_from_file_location(
    "level_table", os.path.join(ROOT, "scripts", "level-table.py"))
level_table = importlib.util.module_from_spec(_source)
_source.loader.exec_module(level_table)


def forks_of(output):
    """The fork lines of each race, keyed by the race's scene."""
    out, pending = [], []
    for event in level_table.events_of(output):
        if event.get("event") == "fork":
            pending.append(event)
        elif event.get("event") == "race_stats":
            out.extend({**f, "scene": event["scene"]} for f in pending)
            pending = []
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("levels", nargs="+")
    p.add_argument("--seeds", type=int, default=40)
    p.add_argument("--first-seed", type=int, default=1)
    p.add_argument("--game", default=os.path.join(ROOT, "build", "bin", "gravelrun"))
    p.add_argument("--jobs", type=int, default=5)
    p.add_argument("--timeout", type=float, default=300)
    p.add_argument("--profile", help="the autopilot's profile (assets/autopilot/NAME.json)")
    a = p.parse_args()
    extra = ["--profile", a.profile] if a.profile else []

    runs = [(level, seed) for level in a.levels
            for seed in range(a.first_seed, a.first_seed + a.seeds)]
    races, forks, problems, reloads = [], [], [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        jobs = [pool.submit(level_table.run_seed, a.game, seed, 1, ["--level", level] + extra,
                            a.timeout) for level, seed in runs]
        for job in concurrent.futures.as_completed(jobs):
            seed, out, problem = job.result()
            races.extend(level_table.races_of(out))
            forks.extend(forks_of(out))
            reloads += out.count('"event":"reload"')
            if problem:
                problems.append(f"seed {seed}: {problem}")

    print("| level | fork | branch | riders in | through | crash in branch | median time (s) |")
    print("|---|---|---|---|---|---|---|")
    groups = {}
    for f in forks:
        groups.setdefault((f["scene"], f["fork"], f["branch"]), []).append(f)
    for (scene, fork, branch) in sorted(groups, key=lambda k: (level_table.level_key(k[0]), k[1], k[2])):
        g = groups[(scene, fork, branch)]
        times = [f["time"] for f in g if f["through"]]
        crashes = sum(1 for f in g if f["crash"])
        print(f"| {scene} | {fork} | {branch} | {len(g)} | {len(times)} | {crashes / len(g):.0%}"
              f" | {statistics.median(times) if times else float('nan'):.2f} |")
    for branch in ("fast", "safe"):
        g = [f for f in forks if f["branch"] == branch]
        if g:
            times = [f["time"] for f in g if f["through"]]
            print(f"\nAll {branch}: {len(g)} in, crash in branch {sum(f['crash'] for f in g) / len(g):.0%},"
                  f" median time {statistics.median(times) if times else float('nan'):.2f} s")
    print()
    by_level = {}
    for r in races:
        by_level.setdefault(r["scene"], []).append(r)
    print("| level | tries | finish | crash | median time (s) | bots ahead at finish |"
          " bot crashes / race | bots crashing in first 5 s | median overtakes |")
    print("|---|---|---|---|---|---|---|---|---|")
    for scene in sorted(by_level, key=level_table.level_key):
        f = level_table.figures(by_level[scene])
        print(f"| {scene} | {f['tries']} | {f['finish']:.0%} | {f['crash']:.0%} | {f['median_time']:.1f}"
              f" | {f['bots_ahead']:.2f} | {f['bot_crashes']:.1f} | {f['early_crashes']:.0%} | {f['median_overtakes']:.1f} |")
    print(f"\nReloads of a stuck rider: {reloads}.")
    for line in problems:
        print("problem: " + line, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
