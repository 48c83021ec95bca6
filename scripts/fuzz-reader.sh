#!/usr/bin/env bash
# The save reader's fuzzing run: scripts/fuzz.sh reader [SECONDS] [extra libFuzzer flags...]
exec "$(dirname "${BASH_SOURCE[0]}")/fuzz.sh" reader "$@"
