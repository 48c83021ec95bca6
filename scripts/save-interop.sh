#!/usr/bin/env bash
# Checks the save system's files against Mono's BinaryFormatter, both ways, for a static container,
# a save package and a data model save with every member kind (lists included):
#  1. our save system writes the three files; BinaryFormatter reads them with equal values;
#  2. BinaryFormatter writes the same three graphs; our save system loads them with equal values
#     and exact types (the dump prints every value's type);
#  3. both writers start from equal graphs.
# Uses the build in BUILD_DIR (default build/dev) for the libraries. Needs mcs, mono and g++.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build/dev}"
for tool in mcs mono "${CXX:-g++}"; do
    command -v "$tool" >/dev/null || { echo "save-interop: $tool is not on PATH" >&2; exit 2; }
done
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target brindle_saving >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
interop="$root/tests/interop"

mcs -nologo -target:library -out:"$work/brindle.Saving.Runtime.dll" "$interop/SavingRuntime.cs"
mcs -nologo -target:library -out:"$work/brindle.MVVM.Runtime.dll" "$interop/MvvmRuntime.cs"
refs=(-r:"$work/brindle.Saving.Runtime.dll" -r:"$work/brindle.MVVM.Runtime.dll")
mcs -nologo -out:"$work/NrbfPeer.exe" "${refs[@]}" "$interop/NrbfPeer.cs"
mcs -nologo -main:SavePeer.Program -out:"$work/SavePeer.exe" "${refs[@]}" "$interop/NrbfPeer.cs" \
    "$interop/SavePeer.cs"
"${CXX:-g++}" -std=c++20 -O1 -I"$root" -DGLM_ENABLE_EXPERIMENTAL -DGLM_FORCE_XYZW_ONLY \
    "$interop/save_interop_tool.cpp" -Wl,--start-group "$build"/lib*.a -Wl,--end-group \
    $(pkg-config --libs sdl2 epoxy) -lxxhash -o "$work/save_interop_tool"

mkdir -p "$work/ours" "$work/mono"
ours() { "$work/save_interop_tool" "$@"; }

failed=0
check() {  # check NAME EXPECTED ACTUAL
    if diff -u "$2" "$3" >"$work/diff.txt"; then
        echo "ok    $1"
    else
        echo "FAIL  $1"; head -40 "$work/diff.txt"; failed=1
    fi
}
# The dumps printed by a writer, split into one file per save (separated by "--" lines).
split_dumps() {  # split_dumps FILE PREFIX
    awk -v p="$2" 'BEGIN { n = 0 } /^--$/ { n++; next } { print > (p "." n) }' "$1"
}

ours write "$work/ours" >"$work/ours-written.txt"
(cd "$work" && mono SavePeer.exe write "$work/mono") >"$work/mono-written.txt"
check "same graphs on both sides" "$work/mono-written.txt" "$work/ours-written.txt"
split_dumps "$work/ours-written.txt" "$work/expected"

n=0
for save in static_container save_package data_model_save; do
    (cd "$work" && mono NrbfPeer.exe read "$work/ours/$save.save") >"$work/mono-read.$n"
    check "$save: our save system -> BinaryFormatter" "$work/expected.$n" "$work/mono-read.$n"
    ours read "$work/mono/$save.save" >"$work/ours-read.$n"
    check "$save: BinaryFormatter -> our save system" "$work/expected.$n" "$work/ours-read.$n"
    n=$((n + 1))
done
exit "$failed"
