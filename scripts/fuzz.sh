#!/usr/bin/env bash
# Builds one of the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UBSan on) and runs it
# from its seed corpus for SECONDS seconds (default 60). New inputs go to a scratch corpus, never
# into the committed seeds. Exit status 0 when no crash, leak or sanitizer report was found.
#   scripts/fuzz.sh reader|content [SECONDS] [extra libFuzzer flags...]
#     reader   the save file reader (fuzz/save_reader_fuzz.cpp, seeds in fuzz/corpus)
#     content  the scene and asset file reader (fuzz/content_loader_fuzz.cpp, fuzz/content_corpus)
# FUZZ_SEED fixes libFuzzer's random seed (CI sets it, so a failure there can be replayed).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
which="${1:?usage: scripts/fuzz.sh reader|content [SECONDS] [libFuzzer flags...]}"
shift
seconds="${1:-60}"
shift || true
case "$which" in
  reader) target=save_reader_fuzz; seeds="$root/fuzz/corpus"; limits=(-max_len=65536 -timeout=10) ;;
  content) target=content_loader_fuzz; seeds="$root/fuzz/content_corpus"; limits=(-max_len=131072 -timeout=30) ;;
  *) echo "fuzz: unknown target '$which' (reader or content)" >&2; exit 2 ;;
esac
build="$root/build/fuzz"
mkdir -p "$root/build"
cxx="${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || echo clang++)}"
command -v "$cxx" >/dev/null || { echo "fuzz: $cxx is not on PATH" >&2; exit 2; }
# clang 14 cannot emit the function sanitizer's data for coroutines under the fuzzer's coverage.
flags="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" -DGRAVELRUN_TESTS=OFF \
    -DGRAVELRUN_BENCH=OFF -DGRAVELRUN_FUZZ=ON >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" --target "$target" -j"${FUZZ_JOBS:-8}" >"$build.$target.log" 2>&1 ||
    { tail -50 "$build.$target.log" >&2; exit 1; }

scratch="$build/corpus-$which"
mkdir -p "$scratch"
cd "$build"
exec "./bin/$target" "$scratch" "$seeds" -max_total_time="$seconds" "${limits[@]}" \
    -rss_limit_mb=2048 -print_final_stats=1 ${FUZZ_SEED:+-seed="$FUZZ_SEED"} "$@"
