#!/usr/bin/env bash
# Encode and decode of a 10,000-entry static container and a 200-model data model save: our
# serializer (bench_save_bench, from the release build in BUILD_DIR, default build/release) side by
# side with Mono's BinaryFormatter on the same data, in one run. Needs mcs and mono.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build/release}"
bench="$build/bin/bench_save_bench"
[ -x "$bench" ] || bench="$(find "$build" -name bench_save_bench -type f | head -1)"
[ -x "$bench" ] || { echo "save_vs_binaryformatter: build bench_save_bench in $build first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
interop="$root/tests/interop"
mcs -nologo -target:library -out:"$work/brindle.Saving.Runtime.dll" "$interop/SavingRuntime.cs"
mcs -nologo -target:library -out:"$work/brindle.MVVM.Runtime.dll" "$interop/MvvmRuntime.cs"
mcs -nologo -optimize+ -out:"$work/SaveBench.exe" -r:"$work/brindle.Saving.Runtime.dll" \
    -r:"$work/brindle.MVVM.Runtime.dll" "$root/bench/SaveBench.cs"

"$bench" --benchmark_filter='Encode|Decode' --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 { gsub(/"/, "", $1); sub(/^BM_/, "", $1); print $1, $4 }' >"$work/ours.txt"
(cd "$work" && mono SaveBench.exe) | awk '{ sub(/^BF_/, "", $1); print $1, $2 }' >"$work/bf.txt"

printf '%-28s %14s %16s %9s\n' case "ours (us)" "BinaryFormatter" speed-up
join <(sort "$work/ours.txt") <(sort "$work/bf.txt") |
    awk '{ printf "%-28s %14.1f %16.1f %8.1fx\n", $1, $2, $3, $3 / $2 }'
