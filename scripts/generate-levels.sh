#!/usr/bin/env bash
# Rewrites every level scene from its description (assets/levels/<name>.json ->
# assets/scenes/<name>.json) with the authoring tool. Run it after changing a description, a
# template the levels copy, or the generator; the content tests fail while a level is stale.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
edit="${GRAVELRUN_EDIT:-$root/build/dev/bin/gravelrun-edit}"
for desc in "$root"/assets/levels/*.json; do
  name="$(basename "$desc" .json)"
  case "$name" in world_graph|world_graph_manager|start_graph) continue ;; esac
  "$edit" --project "$root" level-generate --desc "assets/levels/$name.json" \
    --out "assets/scenes/$name.json"
  echo "assets/scenes/$name.json"
done
