#!/usr/bin/env python3
"""Names the racing-frame allocations that bench_race_speed_bench recorded with
GRAVELRUN_ALLOC_TRACE=<file>: groups them by the innermost frames of the project's own code and
prints, per group, the frames that allocated and the allocations; with `kinds` in place of a
depth, per kind of event (the first pattern of KINDS that a stack's functions match).

    GRAVELRUN_ALLOC_TRACE=/tmp/t build/bin/bench_race_speed_bench
    bench/alloc_trace.py /tmp/t [depth | kinds]
"""
import bisect
import collections
import subprocess
import sys

path = sys.argv[1]
by_kind = len(sys.argv) > 2 and sys.argv[2] == "kinds"
depth = 48 if by_kind else int(sys.argv[2]) if len(sys.argv) > 2 else 3
stacks, maps, in_maps = [], [], False
for line in open(path):
    if line == "maps\n":
        in_maps = True
    elif in_maps:
        parts = line.split()
        if len(parts) >= 6 and parts[5].startswith("/"):
            lo, hi = (int(x, 16) for x in parts[0].split("-"))
            maps.append((lo, hi, int(parts[2], 16), parts[5]))
    else:
        parts = line.split()
        stacks.append((int(parts[0], 16), [int(x, 16) for x in parts[1:]]))
maps.sort()
starts = [m[0] for m in maps]
# Each module's base: the lowest mapping of that file.
base = {}
for lo, hi, off, name in maps:
    base.setdefault(name, lo - off)


def locate(addr):
    i = bisect.bisect_right(starts, addr) - 1
    if i < 0 or addr >= maps[i][1]:
        return None, addr
    name = maps[i][3]
    return name, addr - base[name] - 1  # a return address: the call is just before it


wanted = collections.defaultdict(set)
for _, frames in stacks:
    for a in frames:
        name, off = locate(a)
        if name:
            wanted[name].add(off)
names = {}
for module, offs in wanted.items():
    offs = sorted(offs)
    out = subprocess.run(["addr2line", "-f", "-C", "-e", module] + [hex(o) for o in offs],
                         capture_output=True, text=True).stdout.splitlines()
    for i, o in enumerate(offs):
        fn = out[2 * i] if 2 * i < len(out) else "??"
        names[(module, o)] = fn if fn != "??" else module.rsplit("/", 1)[-1] + "+" + hex(o)

SKIP = ("std::", "operator new", "__gnu_cxx", "malloc", "calloc", "realloc", "btAlignedAlloc",
        "void std::", "btAlignedObjectArray", "__libc")


def own(frames):
    out = []
    for a in frames:
        name, off = locate(a)
        fn = names.get((name, off), "?") if name else "?"
        if any(fn.startswith(s) for s in SKIP):
            continue
        out.append(fn.split("(")[0][:90])
        if len(out) == depth:
            break
    return " < ".join(out)


# Kinds of racing-frame events, by a function their stacks pass through (first match wins).
KINDS = [
    ("race end", ("SaveSystem", "DataModel::GetState", "CompleteLevel", "BlackScreenAnim",
                  "ShopBase", "RaceModuleFinish", "WinPanel", "LosePanel")),
    ("crash", ("Ragdoll",)),
    ("rider removal", ("RemoveLater", "AutoDestroy", "MarkTreeDestroyed", "DeliverExitsOf")),
    ("a haptic pulse", ("Haptics",)),
    ("bot waking", ("EnemyMovement::FixedUpdate", "EnemyMovement::Start", "TextureRandomizer")),
    ("finish blocks", ("FinishBlock", "Finish::")),
    ("a rate shown", ("Rate",)),
    ("first use of a sound", ("AudioClip", "AudioController")),
    ("a curve ease's first use", ("EaseFromCurve",)),
    ("tweens played", ("Tweens::", "Tweener", "Sequence::", "tweening::")),
    ("first starts", ("RunStarts",)),
    ("controller moves", ("CapsuleNeighbourhood", "CharacterController")),
    # A ragdoll's parts change layer when a crash throws them: they join the world again.
    ("crash: ragdoll parts join again", ("PhysicsWorldImpl::AddLink",)),
    # Bullet's own storage that no reservation reaches: its tree nodes (one kept free), moved
    # between its two trees as proxies settle or move, and its islands' arrays.
    ("physics step: broadphase tree nodes", ("btDbvt::insert",)),
    ("physics step: island arrays", ("btSimulationIslandManager", "InplaceSolverIslandCallback")),
    ("physics step", ("stepSimulation", "PhysicsWorldImpl::Step", "btDbvtBroadphase")),
]


def kind(frames):
    chain = own(frames)
    for name, patterns in KINDS:
        if any(p in chain for p in patterns):
            return name
    return "other: " + " < ".join(chain.split(" < ")[:3])


groups = collections.defaultdict(lambda: [set(), 0])
for frame, frames in stacks:
    g = groups[kind(frames) if by_kind else own(frames)]
    g[0].add(frame)
    g[1] += 1
for key, (frames, count) in sorted(groups.items(), key=lambda kv: -len(kv[1][0])):
    print(f"{len(frames):5d} frames {count:6d} allocs  {key}")
