#!/usr/bin/env python3
"""SIGKILL the headless game at random moments and check what the player keeps.

Each trial starts the game on one data folder (progress carries over from trial to trial), lets it
race for a random time, and kills it with SIGKILL. After every kill each save file must still be a
valid save (a torn or half-written file counts as torn), and the progress in the files must not be
behind what the game printed before it died: the levels completed (one per printed top-ten win)
and the money of the last printed race end. The content is the repository's, with a short autosave
interval so that kills land during saves too. The kill moments come from --seed, so a run repeats
its schedule (the game's timing still varies with the machine).

    scripts/kill-trials.py [--trials N] [--interval SECONDS] [--max-wait SECONDS] [--seed S]
                           [--build DIR]
Exit status 0 when no file was torn and no progress was lost.
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMPLETED_LEVELS = "3f6a1c27-84d2-4b9e-a1f0-5c7e2d9b0203"
MONEY = "7d2e9b41-5c08-4f3a-b6e1-2a9c4d700002"


def saved_numbers(tool, path):
    """The saved members of interest, from the tool's JSON view of a save file."""
    out = subprocess.run([tool, "dump", path], capture_output=True, text=True)
    if out.returncode != 0:
        return {}
    found = {}
    for entry in json.loads(out.stdout):
        for member in entry.get("value") or []:
            if isinstance(member, dict) and member.get("guid") in (COMPLETED_LEVELS, MONEY):
                found[member["guid"]] = member.get("data")
    return found


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--trials", type=int, default=50)
    p.add_argument("--interval", type=float, default=0.5, help="autosave interval, game seconds")
    p.add_argument("--max-wait", type=float, default=1.5, help="longest time before the kill, s")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--build", default=os.path.join(ROOT, "build", "dev"))
    a = p.parse_args()

    game = os.path.join(a.build, "bin", "gravelrun")
    tool = os.path.join(a.build, "bin", "gravelrun-save")
    for exe in (game, tool):
        if not os.access(exe, os.X_OK):
            sys.exit(f"kill-trials: {exe} is not built")
    rng = random.Random(a.seed)
    work = tempfile.mkdtemp(prefix="gravelrun-kill-")
    try:
        assets = os.path.join(work, "assets")
        shutil.copytree(os.path.join(ROOT, "assets"), assets)
        settings = os.path.join(assets, "saves", "save_system.json")
        with open(settings) as f:
            system = json.load(f)
        system["fields"]["_autosavingSettings"]["autosaveInterval"] = {"Enabled": True,
                                                                      "Value": a.interval}
        with open(settings, "w") as f:
            json.dump(system, f)
        data = os.path.join(work, "data")
        saves = os.path.join(data, "saves", "save")

        torn = lost_levels = lost_money = races = passes = 0
        last_money = None
        started = time.monotonic()
        for trial in range(a.trials):
            out_path = os.path.join(work, "out.txt")
            with open(out_path, "w") as out, open(os.devnull, "w") as err:
                proc = subprocess.Popen([game, "--headless", "--seed", str(trial + 1),
                                         "--data-dir", data, "--assets", assets],
                                        stdout=out, stderr=err)
                time.sleep(rng.uniform(0.05, a.max_wait))
                proc.send_signal(signal.SIGKILL)
                proc.wait()
            with open(out_path) as f:
                for line in f:
                    if not line.startswith('{"event":"race_end"'):
                        continue
                    try:
                        end = json.loads(line)
                    except ValueError:
                        continue  # the last line, cut by the kill
                    races += 1
                    if end["result"] == "win" and end["place"] <= 10:
                        passes += 1
                    last_money = end["money"]
            if not os.path.isdir(saves):
                continue
            for name in sorted(os.listdir(saves)):
                if not name.endswith(".save"):
                    continue
                check = subprocess.run([tool, "check", os.path.join(saves, name)],
                                       capture_output=True, text=True)
                if check.returncode != 0:
                    torn += 1
                    print(f"trial {trial + 1}: torn {name}: {check.stdout.strip()}")
            numbers = saved_numbers(tool, os.path.join(saves, "game_models.save"))
            levels = numbers.get(COMPLETED_LEVELS, 0) or 0
            if levels < passes:
                lost_levels += passes - levels
                print(f"trial {trial + 1}: {passes} levels completed as printed, {levels} saved")
                passes = levels
            money = numbers.get(MONEY, 0) or 0
            if last_money is not None and money < last_money:
                lost_money += last_money - money
                print(f"trial {trial + 1}: money {last_money} printed, {money} saved")
            last_money = money
        corrupt = [n for n in os.listdir(saves) if ".corrupt" in n] if os.path.isdir(saves) else []
        print(f"kill-trials: {a.trials} trials in {time.monotonic() - started:.0f} s, {races} race "
              f"ends printed, {torn} torn files, {len(corrupt)} files set aside, "
              f"{lost_levels} completed levels lost, {lost_money} money lost")
        return 0 if torn == 0 and lost_levels == 0 and lost_money == 0 and not corrupt else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
