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
    fig, axes = plt.subplots(1, 2, figsize=(13, 4))
    for p, points in sorted(summary.get("money_by_race", {}).items()):
        races = [q["race"] for q in points]
        axes[0].plot(races, [q["median_earned"] for q in points], marker="o", label=p,
                     color=colour(p))
        axes[1].plot(races, [q["median_money"] for q in points], marker="o", label=p,
                     color=colour(p))
    for ax, title in zip(axes, ["earned so far (rewards summed)", "in the wallet (after buying)"]):
        ax.set_title(f"money over the races: {title}, median over careers", fontsize=10)
        ax.set_xlabel("race")
        ax.set_ylabel("money")
        ax.grid(alpha=0.3)
        ax.legend()
    return save(fig, out, "money.png")


def upgrades_plot(summary, out):
    """Median race by which each upgrade level was reached, per profile and buying policy."""
    rows = [r for r in summary.get("upgrade_levels", []) if r["median_race"] is not None]
    items = sorted({r["item"] for r in rows})
    fig, axes = plt.subplots(1, max(1, len(items)), figsize=(15, 4), squeeze=False)
    if not items:
        axes[0, 0].text(0.5, 0.5, "no purchases in this run", ha="center", va="center")
        axes[0, 0].axis("off")
    styles = {"cheapest": "-", "speed": "--"}
    for ax, item in zip(axes[0], items):
        lines = defaultdict(list)
        for r in rows:
            if r["item"] == item:
                lines[(r["profile"], r["policy"])].append((r["level"], r["median_race"]))
        for (profile, policy), points in sorted(lines.items()):
            points.sort()
            ax.step([p[1] for p in points], [p[0] for p in points], where="post",
                    linestyle=styles.get(policy, ":"), color=colour(profile),
                    label=f"{profile}, buying {policy}")
        ax.set_title(f"{item}: races to each upgrade level", fontsize=10)
        ax.set_xlabel("race (median over careers; 0: before the first)")
        ax.set_ylabel("upgrade level")
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7)
    return save(fig, out, "upgrades.png")


def places_plot(races, out):
    """Share of each place at the finish, per level (finished races of every profile)."""
    by_level = defaultdict(lambda: defaultdict(int))
    for r in races:
        if r.get("crash_progress") is None:
            by_level[r["level"]][r["place"]] += 1
    levels = sorted(by_level)
    places = sorted({p for l in levels for p in by_level[l]})
    fig, ax = plt.subplots(figsize=(10, 4))
    if levels:
        grid = [[by_level[l][p] / max(1, sum(by_level[l].values())) for l in levels]
                for p in places]
        image = ax.imshow(grid, aspect="auto", cmap="Blues", origin="lower",
                          extent=(min(levels) - 0.5, max(levels) + 0.5,
                                  min(places) - 0.5, max(places) + 0.5))
        fig.colorbar(image, ax=ax, label="share of the level's finishes")
        ax.set_xticks(levels)
    ax.set_title("place distribution at the finish")
    ax.set_xlabel("level")
    ax.set_ylabel("place")
    return save(fig, out, "places.png")


def crash_strips(races, out, bins=40):
    """One heat strip per level: where along the track its riders crashed."""
    by_level = defaultdict(lambda: [0] * bins)
    for r in races:
        p = r.get("crash_progress")
        if p is not None:
            by_level[r["level"]][min(bins - 1, int(p * bins))] += 1
    levels = sorted({r["level"] for r in races})
    fig, axes = plt.subplots(max(1, len(levels)), 1, figsize=(10, 0.6 + 0.42 * max(1, len(levels))),
                             sharex=True, squeeze=False)
    for ax, level in zip(axes[:, 0], levels):
        counts = by_level[level]
        ax.imshow([counts], aspect="auto", cmap="inferno", extent=(0, 1, 0, 1),
                  vmin=0, vmax=max(1, max(counts)))
        ax.set_yticks([])
        ax.set_ylabel(f"level {level}\n{sum(counts)}", rotation=0, ha="right", va="center",
                      fontsize=8)
    if not levels:
        axes[0, 0].text(0.5, 0.5, "no races", ha="center", va="center")
    axes[-1, 0].set_xlabel("where along the track (0 start, 1 finish line); "
                           "each strip scaled to its own most crashes")
    axes[0, 0].set_title("where riders crash (crashes per level at the left)")
    return save(fig, out, "crashes.png")


RATE_MEASURES = {"top_ten_rate", "crash_rate", "finish_rate"}


def shown(measure, value):
    """A goal's value as its measure reads: rates in per cent, ratios as times."""
    if value is None:
        return "none"
    if measure in RATE_MEASURES:
        return f"{value:.0%}"
    if measure == "earnings_ratio":
        return f"{value:.2f}\u00d7"
    return f"{value:g}"


def target(goal):
    lo, hi, m = goal.get("min"), goal.get("max"), goal["measure"]
    if lo is not None and hi is not None:
        return f"{shown(m, lo)} to {shown(m, hi)}"
    return f"at least {shown(m, lo)}" if lo is not None else f"at most {shown(m, hi)}"


def goals_table(summary):
    rows = ["<tr><th>goal</th><th>target</th><th>status</th><th>measured</th></tr>"]
    for g in summary.get("goals", []):
        cases = []
        for c in g["cases"]:
            text = f'{html.escape(c["case"])}: {html.escape(shown(g["measure"], c["value"]))}'
            if c.get("note"):
                text += f' <small>({html.escape(c["note"])})</small>'
            cls = {"missed": "missed", "met": "met"}.get(c["status"], "unmeasured")
            cases.append(f'<span class="{cls}">{text}</span>')
        status = g["status"]
        rows.append(f'<tr><td class="l">{html.escape(g["name"])}</td>'
                    f'<td>{html.escape(target(g))}</td>'
                    f'<td class="{status}">{status}</td>'
                    f'<td class="l">{"; ".join(cases) or "nothing in this run measured it"}</td></tr>')
    return "<table>" + "".join(rows) + "</table>"


def headline_table(summary):
    rows = ["<tr><th>profile</th><th>level</th><th>tries</th><th>finished</th><th>crashed</th>"
            "<th>top ten</th><th>median place</th><th>median time (s)</th>"
            "<th>stuck reloads</th></tr>"]
    for r in summary.get("levels", []):
        rows.append(
            "<tr><td>{}</td><td>{}</td><td>{}</td><td>{:.0%}</td><td>{:.0%}</td><td>{:.0%}</td>"
            "<td>{:g}</td><td>{:.1f}</td><td>{}</td></tr>".format(
                html.escape(r["profile"]), r["level"], r["tries"], r["finish_rate"],
                r["crash_rate"], r["top_ten_rate"], r["median_place"], r["median_time"],
                r.get("reloads", 0)))
    return "<table>" + "".join(rows) + "</table>"


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = sys.argv[1]
    races, summary = load(out)
    images = [
        rates_plot(summary, out),
        places_plot(races, out),
        per_level_box(races, out, "time", "race time (every try)", "times.png", "seconds"),
        money_plot(summary, out),
        upgrades_plot(summary, out),
        crash_strips(races, out),
    ]
    final = "".join(
        f"<li>{html.escape(k)}: {v:,.0f} in the wallet, "
        f"{summary['earnings'][k]['median']:,.0f} earned ({summary['earnings'][k]['careers']} careers)</li>"
        for k, v in sorted(summary.get("final_money", {}).items()))
    first = "".join(
        f"<li>{html.escape(r['profile'])}/{html.escape(r['policy'])}: "
        f"{'never' if r['median_race'] is None else shown('first_purchase_race', r['median_race'])}"
        f" ({r['never_bought']} of {r['careers']} careers never bought)</li>"
        for r in summary.get("first_purchase", []) if r["policy"] != "none")
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>gravelrun balance</title>
<style>
body {{ font-family: sans-serif; margin: 24px; color: #1d2330; }}
table {{ border-collapse: collapse; margin: 12px 0; }}
td, th {{ border: 1px solid #ccd; padding: 4px 10px; text-align: right; }}
td.l {{ text-align: left; }}
.met {{ color: #1d7a38; }} td.met {{ background: #e3f5e8; font-weight: bold; }}
.missed {{ color: #b3261e; }} td.missed {{ background: #fbe4e2; font-weight: bold; }}
.unmeasured {{ color: #6b7280; }} td.unmeasured {{ background: #f0f1f4; }}
th {{ background: #eef1f6; }}
img {{ display: block; max-width: 100%; margin: 16px 0; }}
</style></head><body>
<h1>gravelrun balance</h1>
<p>{summary.get("careers_done", 0)} careers, {summary.get("races", 0)} races,
{summary.get("careers_per_minute", 0):.1f} careers per minute{"" if summary.get("complete") else
" (<b>incomplete run</b>: the finished careers only)"}.
Goals from {html.escape(os.path.basename(summary.get("goals_file", "")))}.</p>
<h2>Balance goals</h2>{goals_table(summary)}
<h2>Per level</h2>{headline_table(summary)}
<h2>Over a career (median)</h2><ul>{final}</ul>
<h2>Race of the first purchase (median)</h2><ul>{first}</ul>
{"".join(f'<img src="{i}" alt="{i}">' for i in images)}
</body></html>
"""
    with open(os.path.join(out, "report.html"), "w") as f:
        f.write(page)
    print(os.path.join(out, "report.html"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
