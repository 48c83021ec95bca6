#!/usr/bin/env python3
"""Checks the layering of the tree against the layers the build declares.

The build (cmake/Layers.cmake) writes the declared layers to layers.json: each layer's folder, the
libraries it depends on and the third-party libraries it wraps. From that:

  rules          the allow/refuse rules on a table of cases, under the declared layers
  tree           every include of every source file of the tree: a layer may include itself and
                 the layers below it (its dependencies, followed through), and a platform header
                 (SDL, GL/epoxy, Dear ImGui, Bullet, stb) only where it wraps that library
  include-paths  the compiler's view: with the flags a layer's own files are built with, a header
                 of a layer it may not use, or a platform header it does not wrap, is not found

A layer's tests (tests/<folder>/) follow the layer's rules. The programs, the other tests, the
benchmarks and the fuzzers may include any layer, and no platform header unless the build says the
file wraps one (a benchmark that measures ImGui itself).
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# Which third-party library a platform header belongs to. Headers of the libraries every layer may
# use (the standard library, nlohmann/json, glm, xxhash, GoogleTest, ...) are not listed.
PLATFORM_HEADERS = [
    (re.compile(r"^SDL2?/|^SDL[_.]|^SDL$"), "gr_sdl"),
    (re.compile(r"^(epoxy|GL|GLES\d?)/"), "gr_gl"),
    (re.compile(r"^(imgui/)?(imgui|imgui_[a-z_0-9]+|imconfig|imstb_[a-z_]+)\.h$|^backends/"),
     "gr_imgui"),
    (re.compile(r"^(bt[A-Z]\w*\.h|LinearMath/|BulletCollision/|BulletDynamics/|BulletSoftBody/)"),
     "gr_bullet"),
    (re.compile(r"^stb_[a-z_]+\.h$|^stb/"), "gr_stb"),
]
# One header of each platform library, for the compiler probes. Only headers in folders of their
# own can be kept off an include path: the forms found through /usr/include itself (epoxy/gl.h,
# GL/gl.h, SDL2/SDL.h, imgui/imgui.h, stb/stb_image.h) are on every path, and the tree check is
# what refuses them outside their wrapper.
PLATFORM_PROBES = {
    "gr_sdl": "SDL.h",
    "gr_imgui": "imgui.h",
    "gr_bullet": "btBulletDynamicsCommon.h",
    "gr_stb": "stb_image.h",
}
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")
# Folders of the tree whose files are programs, tests of the whole, benchmarks or fuzzers: they sit
# above every layer.
TOP_FOLDERS = ("app", "bench", "fuzz", "tests")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

TOP = "(top)"  # the owner of files above every layer


def platform_library(header):
    for pattern, lib in PLATFORM_HEADERS:
        if pattern.search(header):
            return lib
    return None


class Layers:
    def __init__(self, manifest):
        self.dirs = {}  # layer -> folder
        self.deps = {}
        self.wraps = {}
        self.test_deps = {}
        for layer in manifest["layers"]:
            self.dirs[layer["name"]] = layer["dir"]
            self.deps[layer["name"]] = [d for d in layer["deps"]]
            self.wraps[layer["name"]] = set(layer["wraps"])
            self.test_deps[layer["name"]] = layer.get("test_deps", [])
        self.extra = {}
        for e in manifest.get("extra", []):
            self.extra.setdefault(e["file"], set()).add(e["wraps"])
        self.below = {name: self._closure(self.deps[name]) for name in self.dirs}
        # A layer's tests: the layer and what it reaches, and what the tests link beside it.
        self.below_tests = {
            name: self.below[name] | self._closure(self.test_deps[name]) for name in self.dirs
        }
        # Longest folder first, so that a nested folder is matched before its parent.
        self.by_dir = sorted(self.dirs.items(), key=lambda kv: -len(kv[1]))

    def _closure(self, roots):
        seen, stack = set(), list(roots)
        while stack:
            d = stack.pop()
            if d in self.dirs and d not in seen:
                seen.add(d)
                stack.extend(self.deps[d])
        return seen

    def layer_of_path(self, path):
        """The layer whose folder holds `path` (relative to the root), or None."""
        for name, d in self.by_dir:
            if path.startswith(d + "/"):
                return name
        return None

    def owner_of_file(self, path):
        """The layer whose rules a source file follows: its folder's, or for tests/<folder>/ that
        layer's; TOP for the programs, the other tests, benchmarks and fuzzers; None elsewhere."""
        layer = self.layer_of_path(path)
        if layer:
            return layer
        if path.startswith("tests/"):
            layer = self.layer_of_path(path[len("tests/"):])
            if layer:
                return "tests:" + layer
        if path.split("/", 1)[0] in TOP_FOLDERS:
            return TOP
        return None

    def verdict(self, owner, header, file=None, resolved=None):
        """None when `owner` may include `header`, else the reason it may not. `resolved` is the
        header's path in the tree when it was found next to the including file."""
        tests = owner.startswith("tests:")
        layer = owner[len("tests:"):] if tests else owner
        lib = platform_library(header)
        if lib:
            allowed = self.wraps.get(layer, set()) | self.extra.get(file, set())
            if lib in allowed:
                return None
            wrappers = sorted(n for n, w in self.wraps.items() if lib in w)
            return f"platform header of {lib}, which only {', '.join(wrappers) or 'no layer'} wraps"
        target = self.layer_of_path(resolved or header)
        if target is None and resolved and resolved.startswith("tests/"):
            target = self.layer_of_path(resolved[len("tests/"):])
        if target is None or layer == TOP or target == layer:
            return None
        if target in (self.below_tests if tests else self.below)[layer]:
            return None
        return f"{target} ({self.dirs[target]}/) is not below {owner}"


def source_files(root):
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top == "build" or not os.path.isdir(os.path.join(root, top)):
            continue
        for d, subdirs, files in os.walk(os.path.join(root, top)):
            subdirs[:] = sorted(s for s in subdirs if not s.startswith("."))
            for f in sorted(files):
                if f.endswith(SOURCE_EXTENSIONS):
                    yield os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")


def check_tree(root, layers):
    problems, checked = [], 0
    for path in source_files(root):
        owner = layers.owner_of_file(path)
        if owner is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in INCLUDE.finditer(text):
            quote, header = m.groups()
            resolved = None
            if quote == '"':
                # Found next to the including file first: follow it, so that a relative path
                # ("../../game/race/x.h") counts as the layer it reaches.
                near = os.path.normpath(os.path.join(root, os.path.dirname(path), header))
                if os.path.isfile(near):
                    resolved = os.path.relpath(near, root).replace(os.sep, "/")
            reason = layers.verdict(owner, header, path, resolved)
            checked += 1
            if reason:
                line = text.count("\n", 0, m.start()) + 1
                problems.append(f"{path}:{line}: includes {header}: {reason}")
    return problems, checked


# (file, included header, allowed?) under the declared layers: the order the architecture
# describes, and what the checker does with the forms a header can be named in.
RULE_CASES = [
    ("engine/core/object.cpp", "engine/core/object.h", True),
    ("engine/core/object.cpp", "game/race/race_module.h", False),
    ("engine/core/object.cpp", "engine/render/window.h", False),
    ("engine/core/object.cpp", "SDL.h", False),
    ("engine/core/object.cpp", "nlohmann/json.hpp", True),
    ("engine/render/window.cpp", "SDL.h", True),
    ("engine/render/window.cpp", "epoxy/gl.h", True),
    ("engine/render/graphics.cpp", "imgui_impl_sdl.h", True),
    ("engine/render/window.cpp", "engine/ui/canvas.h", False),
    ("engine/render/window.cpp", "engine/input/input.h", False),
    ("engine/physics/physics.cpp", "btBulletDynamicsCommon.h", True),
    ("engine/physics/physics.cpp", "BulletCollision/CollisionShapes/btBoxShape.h", True),
    ("engine/physics/physics.cpp", "engine/render/mesh.h", False),
    ("engine/input/input.cpp", "SDL.h", True),
    ("engine/input/input.cpp", "imgui.h", False),
    ("engine/audio/audio.cpp", "SDL.h", True),
    ("engine/audio/audio.cpp", "engine/render/window.h", False),
    ("engine/ui/canvas.cpp", "engine/render/mesh.h", True),
    ("engine/ui/canvas.cpp", "engine/input/input.h", True),
    ("engine/ui/canvas.cpp", "imgui.h", True),
    ("engine/ui/canvas.cpp", "SDL.h", False),
    ("engine/ui/canvas.cpp", "epoxy/gl.h", False),
    ("engine/ui/canvas.cpp", "mvvm/data_model.h", False),
    ("core/core_module.cpp", "engine/core/object.h", True),
    ("core/core_module.cpp", "mvvm/data_model.h", False),
    ("mvvm/data_model.cpp", "core/core_module.h", True),
    ("mvvm/data_model.cpp", "engine/ui/canvas.h", False),
    ("mvvm/data_model.cpp", "engine/render/window.h", False),
    ("mvvm/data_model.cpp", "saving/save_system.h", False),
    ("saving/save_system.cpp", "mvvm/data_model.h", True),
    ("saving/save_system.cpp", "engine/ui/canvas.h", False),
    ("saving/save_system.cpp", "scenes/scene_manager.h", False),
    ("scenes/scene_manager.cpp", "mvvm/data_model.h", True),
    ("scenes/scene_manager.cpp", "engine/ui/canvas.h", False),
    ("tweening/tween.cpp", "engine/physics/physics.h", True),
    ("tweening/tween.cpp", "packages/tweens.h", False),
    ("ui/event_invoke_button.cpp", "engine/ui/selectable.h", True),
    ("ui/event_invoke_button.cpp", "scenes/scene_manager.h", True),
    ("ui/event_invoke_button.cpp", "imgui.h", False),
    ("packages/tweens.cpp", "tweening/tween.h", True),
    ("packages/tweens.cpp", "game/race/race_module.h", False),
    ("game/race/race_module.cpp", "packages/tweens.h", True),
    ("game/race/race_module.cpp", "engine/physics/physics.h", True),
    ("game/race/race_module.cpp", "game/ui/ui_module.h", False),
    ("game/race/race_module.cpp", "SDL.h", False),
    ("game/race/race_module.cpp", "SDL2/SDL.h", False),
    ("game/race/race_module.cpp", "btBulletDynamicsCommon.h", False),
    ("game/race/race_module.cpp", "GL/gl.h", False),
    ("game/race/race_module.cpp", "epoxy/gl.h", False),
    ("game/race/race_module.cpp", "imgui/imgui.h", False),
    ("game/race/race_module.cpp", "stb/stb_image.h", False),
    ("game/ui/ui_module.cpp", "game/race/race_module.h", True),
    ("game/ui/ui_module.cpp", "ui/ui_module.h", True),
    ("game/ui/ui_module.cpp", "imgui.h", False),
    ("app/gravelrun/main.cpp", "game/ui/ui_module.h", True),
    ("app/gravelrun/main.cpp", "SDL.h", False),
    ("tests/engine/physics/capsule_sweep_test.cpp", "btBulletDynamicsCommon.h", True),
    ("tests/engine/core/scene_test.cpp", "engine/render/window.h", False),
    ("tests/mvvm/binding_test.cpp", "engine/ui/canvas.h", False),
    ("tests/ui/flow_button_test.cpp", "scenes/level_flow_fixture.h", True),
    ("tests/app/race_loop_test.cpp", "game/race/race_module.h", True),
    ("tests/app/race_loop_test.cpp", "SDL.h", False),
    ("bench/frame_alloc_bench.cpp", "imgui.h", True),
    ("bench/render_bench.cpp", "imgui.h", False),
]
# Relative paths resolved next to the including file (see check_tree): the layer reached counts.
RESOLVED_CASES = [
    ("engine/core/object.cpp", "../../game/race/race_module.h", "game/race/race_module.h", False),
    ("game/ui/ui_module.cpp", "../race/race_module.h", "game/race/race_module.h", True),
    ("mvvm/data_model.cpp", "data_model.h", "mvvm/data_model.h", True),
    ("tests/ui/flow_button_test.cpp", "../scenes/level_flow_fixture.h",
     "tests/scenes/level_flow_fixture.h", True),
    ("tests/scenes/level_flow_test.cpp", "../ui/x.h", "tests/ui/x.h", False),
]


def check_rules(layers):
    failures = []
    for file, header, allowed in RULE_CASES:
        reason = layers.verdict(layers.owner_of_file(file), header, file)
        if (reason is None) != allowed:
            failures.append(f"{file} including {header}: expected "
                            f"{'allowed' if allowed else 'refused'}, got {reason or 'allowed'}")
    for file, header, resolved, allowed in RESOLVED_CASES:
        reason = layers.verdict(layers.owner_of_file(file), header, file, resolved)
        if (reason is None) != allowed:
            failures.append(f"{file} including {header} (found as {resolved}): expected "
                            f"{'allowed' if allowed else 'refused'}, got {reason or 'allowed'}")
    return failures, len(RULE_CASES) + len(RESOLVED_CASES)


def probe_command(entry, probe):
    """The compile command of `entry` turned into a preprocessor run of `probe` (no outputs)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a == entry["file"] or a.endswith(os.path.basename(entry["file"])):
            continue
        out.append(a)
    return out + ["-E", "-o", os.devnull, probe]


def check_include_paths(root, layers, compile_commands):
    with open(compile_commands) as f:
        entries = json.load(f)
    by_layer = {}
    for e in entries:
        path = os.path.relpath(os.path.realpath(e["file"]), os.path.realpath(root)).replace(os.sep, "/")
        layer = layers.layer_of_path(path)
        if layer and layer not in by_layer:
            by_layer[layer] = e
    headers = {}
    for name, d in layers.dirs.items():
        found = sorted(f for f in os.listdir(os.path.join(root, d)) if f.endswith(".h"))
        if found:
            headers[name] = f"{d}/{found[0]}"

    jobs = []  # (layer, header, should be found)
    for layer in sorted(by_layer):
        if layer in headers:
            jobs.append((layer, headers[layer], True))
        for other in sorted(headers):
            if other != layer and other not in layers.below[layer]:
                jobs.append((layer, headers[other], False))
        for lib, header in sorted(PLATFORM_PROBES.items()):
            jobs.append((layer, header, lib in layers.wraps[layer]))
    missing = sorted(set(layers.dirs) - set(by_layer))

    tmp = tempfile.mkdtemp(prefix="layer_probe_")

    def run(job):
        layer, header, expected = job
        probe = os.path.join(tmp, f"{layer}_{abs(hash(header))}.cpp")
        with open(probe, "w") as f:
            f.write(f"#include <{header}>\n")
        entry = by_layer[layer]
        r = subprocess.run(probe_command(entry, probe), cwd=entry["directory"],
                           capture_output=True, text=True)
        if expected and r.returncode != 0:
            return f"{layer}: {header} should be found but is not:\n{r.stderr.strip()[:600]}"
        if not expected:
            if r.returncode == 0:
                return f"{layer}: {header} is on its include path but the layer may not use it"
            if "No such file or directory" not in r.stderr or header not in r.stderr:
                return f"{layer}: probing {header} failed for another reason:\n{r.stderr.strip()[:600]}"
        return None

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        problems = [p for p in pool.map(run, jobs) if p]
    for f in os.listdir(tmp):
        os.remove(os.path.join(tmp, f))
    os.rmdir(tmp)
    return problems, len(jobs), missing


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("check", choices=["rules", "tree", "include-paths"])
    parser.add_argument("--source", required=True, help="the project's root")
    parser.add_argument("--manifest", required=True, help="layers.json of a configured build")
    parser.add_argument("--compile-commands", help="compile_commands.json (include-paths)")
    a = parser.parse_args()
    with open(a.manifest) as f:
        layers = Layers(json.load(f))

    if a.check == "rules":
        problems, count = check_rules(layers)
        what = f"{count} cases"
    elif a.check == "tree":
        problems, count = check_tree(a.source, layers)
        what = f"{count} includes"
    else:
        if not a.compile_commands:
            parser.error("include-paths needs --compile-commands")
        problems, count, missing = check_include_paths(a.source, layers, a.compile_commands)
        what = f"{count} probes"
        if missing:
            print(f"not probed (no compiled source): {', '.join(missing)}")
    for p in problems:
        print(p)
    print(f"{a.check}: {what}, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
