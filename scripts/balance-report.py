#!/usr/bin/env python3
"""The balance report of a gravelrun-balance run: PNG plots and an HTML page beside them.

Usage: balance-report.py OUT_DIR   (reads OUT_DIR/races.jsonl and OUT_DIR/summary.json)
"""
import html
import json
import os
import statistics
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PROFILE_COLOURS = {"novice": "#e07b39", "average": "#3a7bd5", "expert": "#2fa84f"}


def colour(profile):
    return PROFILE_COLOURS.get(profile, "#888888")


def load(out):
    races = []
    with open(os.path.join(out, "races.jsonl")) as f:
        for line in f:
            if line.strip():
                races.append(json.loads(line))
    with open(os.path.join(out, "summary.json")) as f:
        summary = json.load(f)
    return races, summary


def save(fig, out, name):
    path = os.path.join(out, name)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return name


def rates_plot(summary, out):
    rows = summary.get("levels", [])
    profiles = sorted({r["profile"] for r in rows})
    levels = sorted({r["level"] for r in rows})
    fig, axes = plt.subplots(1, 3, figsize=(15, 4), sharey=True)
    width = 0.8 / max(1, len(profiles))
    for ax, key, title in zip(axes, ["finish_rate", "crash_rate", "top_ten_rate"],
                              ["finished", "crashed", "top ten"]):
        for i, p in enumerate(profiles):
            by_level = {r["level"]: r[key] for r in rows if r["profile"] == p}
            xs = [l + (i - (len(profiles) - 1) / 2) * width for l in levels]
            ax.bar(xs, [by_level.get(l, 0) for l in levels], width, label=p, color=colour(p))
        ax.set_title(title)
        ax.set_xlabel("level")
        ax.set_xticks(levels)
        ax.set_ylim(0, 1)
        ax.grid(axis="y", alpha=0.3)
    axes[0].set_ylabel("share of tries")
    axes[0].legend()
    return save(fig, out, "rates.png")


def per_level_box(races, out, key, title, name, ylabel):
    by_level = defaultdict(list)
    for r in races:
        if key == "place" and r.get("crash_progress") is not None:
            continue
        by_level[r["level"]].append(r[key])
    levels = sorted(by_level)
    fig, ax = plt.subplots(figsize=(10, 4))
    if levels:
        ax.boxplot([by_level[l] for l in levels], labels=[str(l) for l in levels])
    ax.set_title(title)
    ax.set_xlabel("level")
    ax.set_ylabel(ylabel)
    ax.grid(axis="y", alpha=0.3)
    return save(fig, out, name)


def money_plot(summary, out):
    fig, ax = plt.subplots(figsize=(10, 4))
    for p, points in sorted(summary.get("money_by_race", {}).items()):
        ax.plot([q["race"] for q in points], [q["median_money"] for q in points], marker="o",
                label=p, color=colour(p))
    ax.set_title("money after each race (median over careers)")
    ax.set_xlabel("race")
    ax.set_ylabel("money")
    ax.grid(alpha=0.3)
    ax.legend()
    return save(fig, out, "money.png")


def upgrades_plot(summary, out):
    data = summary.get("first_purchase_race", {})
    fig, ax = plt.subplots(figsize=(10, 4))
    if not data:
        ax.text(0.5, 0.5, "no purchases in this run", ha="center", va="center")
        ax.axis("off")
    else:
        keys = sorted(data)
        items = sorted({i for k in keys for i in data[k]})
        width = 0.8 / max(1, len(items))
        for j, item in enumerate(items):
            xs = [i + (j - (len(items) - 1) / 2) * width for i in range(len(keys))]
            ax.bar(xs, [data[k].get(item, 0) for k in keys], width, label=item)
        ax.set_xticks(range(len(keys)))
        ax.set_xticklabels(keys, rotation=20)
        ax.set_ylabel("race of the first purchase (median)")
        ax.legend()
    ax.set_title("races to each upgrade")
    return save(fig, out, "upgrades.png")


def crash_strips(races, out, bins=20):
    by_level = defaultdict(lambda: [0] * bins)
    for r in races:
        p = r.get("crash_progress")
        if p is not None:
            by_level[r["level"]][min(bins - 1, int(p * bins))] += 1
    levels = sorted(by_level)
    fig, ax = plt.subplots(figsize=(10, 0.5 + 0.45 * max(1, len(levels))))
    if levels:
        ax.imshow([by_level[l] for l in levels], aspect="auto", cmap="inferno",
                  extent=(0, 1, len(levels), 0))
        ax.set_yticks([i + 0.5 for i in range(len(levels))])
        ax.set_yticklabels([f"level {l}" for l in levels])
    else:
        ax.text(0.5, 0.5, "no crashes", ha="center", va="center")
    ax.set_xlabel("where along the track (0 start, 1 finish line)")
    ax.set_title("where riders crash")
    return save(fig, out, "crashes.png")


def headline_table(summary):
    rows = ["<tr><th>profile</th><th>level</th><th>tries</th><th>finished</th><th>crashed</th>"
            "<th>top ten</th><th>median place</th><th>median time (s)</th></tr>"]
    for r in summary.get("levels", []):
        rows.append(
            "<tr><td>{}</td><td>{}</td><td>{}</td><td>{:.0%}</td><td>{:.0%}</td><td>{:.0%}</td>"
            "<td>{:g}</td><td>{:.1f}</td></tr>".format(
                html.escape(r["profile"]), r["level"], r["tries"], r["finish_rate"],
                r["crash_rate"], r["top_ten_rate"], r["median_place"], r["median_time"]))
    return "<table>" + "".join(rows) + "</table>"


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = sys.argv[1]
    races, summary = load(out)
    images = [
        rates_plot(summary, out),
        per_level_box(races, out, "place", "places at the finish", "places.png", "place"),
        per_level_box(races, out, "time", "race time", "times.png", "seconds"),
        money_plot(summary, out),
        upgrades_plot(summary, out),
        crash_strips(races, out),
    ]
    final = "".join(f"<li>{html.escape(k)}: {v:,.0f}</li>"
                    for k, v in sorted(summary.get("final_money", {}).items()))
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>gravelrun balance</title>
<style>
body {{ font-family: sans-serif; margin: 24px; color: #1d2330; }}
table {{ border-collapse: collapse; margin: 12px 0; }}
td, th {{ border: 1px solid #ccd; padding: 4px 10px; text-align: right; }}
th {{ background: #eef1f6; }}
img {{ display: block; max-width: 100%; margin: 16px 0; }}
</style></head><body>
<h1>gravelrun balance</h1>
<p>{summary.get("careers_done", 0)} careers, {summary.get("races", 0)} races,
{summary.get("careers_per_minute", 0):.1f} careers per minute.</p>
<h2>Per level</h2>{headline_table(summary)}
<h2>Money at the end of a career (median)</h2><ul>{final}</ul>
{"".join(f'<img src="{i}" alt="{i}">' for i in images)}
</body></html>
"""
    with open(os.path.join(out, "report.html"), "w") as f:
        f.write(page)
    print(os.path.join(out, "report.html"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
