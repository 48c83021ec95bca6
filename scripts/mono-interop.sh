#!/usr/bin/env bash
# Checks our MS-NRBF writer and reader against Mono's BinaryFormatter, both ways:
#  1. BinaryFormatter writes the sample graph; our reader must print the same dump.
#  2. Our writer writes the same sample; BinaryFormatter must read it back with the same dump.
#  3. Our writer re-encodes BinaryFormatter's file; BinaryFormatter must read it back unchanged,
#     and the bytes must be identical (our writer follows the reference writer's layout).
# Needs mcs, mono and g++. Exit status 0 when everything matches.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for tool in mcs mono "${CXX:-g++}"; do
    command -v "$tool" >/dev/null || { echo "mono-interop: $tool is not on PATH" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
interop="$root/tests/interop"

mcs -nologo -target:library -out:"$work/brindle.Saving.Runtime.dll" "$interop/SavingRuntime.cs"
mcs -nologo -target:library -out:"$work/brindle.MVVM.Runtime.dll" "$interop/MvvmRuntime.cs"
mcs -nologo -out:"$work/NrbfPeer.exe" -r:"$work/brindle.Saving.Runtime.dll" \
    -r:"$work/brindle.MVVM.Runtime.dll" "$interop/NrbfPeer.cs"
"${CXX:-g++}" -std=c++20 -O1 -I"$root" "$root"/saving/nrbf/*.cpp "$interop/nrbf_interop_tool.cpp" \
    -o "$work/nrbf_interop_tool"

peer() { (cd "$work" && mono NrbfPeer.exe "$@"); }
ours() { "$work/nrbf_interop_tool" "$@"; }

failed=0
check() {  # check NAME EXPECTED ACTUAL
    if diff -u "$2" "$3" >"$work/diff.txt"; then
        echo "ok    $1"
    else
        echo "FAIL  $1"; head -40 "$work/diff.txt"; failed=1
    fi
}

peer write "$work/mono.nrbf" >"$work/mono-written.txt"
ours read "$work/mono.nrbf" >"$work/ours-read.txt"
check "BinaryFormatter -> our reader" "$work/mono-written.txt" "$work/ours-read.txt"

ours write "$work/ours.nrbf" >"$work/ours-written.txt"
check "same sample graph on both sides" "$work/mono-written.txt" "$work/ours-written.txt"
peer read "$work/ours.nrbf" >"$work/mono-read.txt"
check "our writer -> BinaryFormatter" "$work/ours-written.txt" "$work/mono-read.txt"

ours rewrite "$work/mono.nrbf" "$work/rewritten.nrbf"
peer read "$work/rewritten.nrbf" >"$work/mono-reread.txt"
check "BinaryFormatter -> our reader -> our writer -> BinaryFormatter" \
    "$work/mono-written.txt" "$work/mono-reread.txt"
if cmp -s "$work/mono.nrbf" "$work/rewritten.nrbf"; then
    echo "ok    re-encoded file is byte-identical ($(wc -c <"$work/mono.nrbf") bytes)"
else
    echo "FAIL  re-encoded file differs from BinaryFormatter's"
    cmp "$work/mono.nrbf" "$work/rewritten.nrbf" || true
    failed=1
fi
exit "$failed"
