#!/usr/bin/env bash
# Builds the save reader's libFuzzer target with clang (AddressSanitizer and UBSan on) and runs it
# from the seed corpus for SECONDS seconds (default 60). New inputs go to a scratch corpus, never
# into the committed seeds. Exit status 0 when no crash, leak or sanitizer report was found.
#   scripts/fuzz-reader.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="$root/build/fuzz"
cxx="${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || echo clang++)}"
command -v "$cxx" >/dev/null || { echo "fuzz-reader: $cxx is not on PATH" >&2; exit 2; }
# clang 14 cannot emit the function sanitizer's data for coroutines under the fuzzer's coverage.
flags="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" -DGRAVELRUN_TESTS=OFF \
    -DGRAVELRUN_BENCH=OFF >"$build.configure.log" 2>&1 || { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" --target brindle_saving >"$build.build.log" 2>&1 ||
    { tail -50 "$build.build.log" >&2; exit 1; }
# Every archive the saving library's build produced (its dependencies), in one group so that the
# order of layers does not matter; only the members the target needs are linked.
archives=("$build"/lib*.a)
"$cxx" -std=c++20 $flags -fsanitize=fuzzer -I"$root" -DGLM_ENABLE_EXPERIMENTAL -DGLM_FORCE_XYZW_ONLY \
    "$root/fuzz/save_reader_fuzz.cpp" -Wl,--start-group "${archives[@]}" -Wl,--end-group \
    $(pkg-config --libs sdl2 epoxy) -lxxhash -o "$build/save_reader_fuzz"

scratch="$build/corpus"
mkdir -p "$scratch"
cd "$build"
exec ./save_reader_fuzz "$scratch" "$root/fuzz/corpus" -max_total_time="$seconds" \
    -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$@"
