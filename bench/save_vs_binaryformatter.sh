#!/usr/bin/env bash
# Encode and decode of a 10,000-entry static container and a 200-model data model save: our
# serializer (bench_save_bench of the release preset, in build/bin; BIN_DIR or BUILD_DIR point
# elsewhere) side by side with Mono's BinaryFormatter on the same data, in one run. Needs mcs and
# mono.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="${BIN_DIR:-$root/build/bin}/bench_save_bench"
if [ -n "${BUILD_DIR:-}" ]; then
    bench="$BUILD_DIR/bin/bench_save_bench"
    [ -x "$bench" ] || bench="$(find "$BUILD_DIR" -name bench_save_bench -type f | head -1)"
fi
[ -x "$bench" ] || {
    echo "save_vs_binaryformatter: $bench is missing: build the release preset first" >&2
    exit 2
}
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
