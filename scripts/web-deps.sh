#!/usr/bin/env bash
# Fetches and builds, for the browser (emscripten), the libraries the game links: SDL2, Bullet,
# Dear ImGui and xxHash, each from the distribution's own source package; json, glm, stb and CLI11
# are header-only and are used where the distribution installed them, through a folder of links.
#
# Source entries are derived from the machine's enabled apt sources and kept in a private apt
# folder under OUT, so the system's apt configuration is never touched; apt checks the signed
# indices and the files' hashes as for any install. Usage: scripts/web-deps.sh [OUT]
# (OUT defaults to build/web-deps). Re-running rebuilds only what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/web-deps}")
jobs=${WEB_DEPS_JOBS:-5}
mkdir -p "$out"
prefix=$out/prefix
src=$out/src
apt=$out/apt
mkdir -p "$prefix" "$src" "$apt"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Every library gets the same code generation as the game: no contraction (the same float results
# as the desktop build), wasm exceptions, -O3.
flags="-O3 -ffp-contract=off -fwasm-exceptions"

log() { echo "web-deps: $*"; }

# --- apt source entries --------------------------------------------------------------------------
# One-line entries ("deb [opts] uri suite comps") become "deb-src ..."; deb822 stanzas with
# "Types: deb" get "deb-src" added. Stanzas or lines that are disabled stay out.
derive_sources() {
    mkdir -p "$apt/sources.list.d" "$apt/state/lists/partial" "$apt/cache/archives/partial"
    : >"$apt/sources.list"
    rm -f "$apt/sources.list.d/"*
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n -E 's/^[[:space:]]*deb([[:space:]]+)/deb-src\1/p' "$f" >>"$apt/sources.list"
    done
    local n=0
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        n=$((n + 1))
        awk '
            BEGIN { RS = ""; ORS = "\n\n" }
            {
                if ($0 ~ /(^|\n)[Ee]nabled:[[:space:]]*[Nn]o/) next
                if ($0 !~ /(^|\n)Types:[^\n]*(^|[[:space:]])deb([[:space:]]|$)/) next
                out = ""
                m = split($0, lines, "\n")
                for (i = 1; i <= m; i++) {
                    l = lines[i]
                    if (l ~ /^Types:/) l = "Types: deb-src"
                    out = out l "\n"
                }
                printf "%s\n", out
            }' "$f" >"$apt/sources.list.d/src$n.sources"
    done
}

aptget() {
    apt-get -q -o Dir::Etc::SourceList="$apt/sources.list" \
        -o Dir::Etc::SourceParts="$apt/sources.list.d" \
        -o Dir::State="$apt/state" -o Dir::Cache="$apt/cache" \
        -o Debug::NoLocking=1 "$@"
}

fetch() {  # fetch SOURCE-PACKAGE: unpacks it under $src/SOURCE-PACKAGE
    local pkg=$1
    [ -f "$src/$pkg/.fetched" ] && return 0
    log "fetching the $pkg source package"
    rm -rf "$src/$pkg" && mkdir -p "$src/$pkg"
    (cd "$src/$pkg" && aptget source "$pkg" >fetch.log 2>&1) || {
        cat "$src/$pkg/fetch.log" >&2
        echo "web-deps: could not fetch the $pkg source package" >&2
        exit 1
    }
    touch "$src/$pkg/.fetched"
}

tree_of() {  # the unpacked source folder of a package
    find "$src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

need=()
[ -f "$prefix/lib/libSDL2.a" ] || need+=(libsdl2)
[ -f "$prefix/lib/libBulletDynamics.a" ] || need+=(bullet)
[ -f "$src/imgui/.fetched" ] || need+=(imgui)
[ -f "$src/xxhash/.fetched" ] || need+=(xxhash)
if [ ${#need[@]} -gt 0 ]; then
    command -v dpkg-source >/dev/null || {
        echo "web-deps: dpkg-source is missing (scripts/install-deps.sh installs dpkg-dev)" >&2
        exit 1
    }
    derive_sources
    log "reading the source indices"
    aptget update >"$apt/update.log" 2>&1 || {
        cat "$apt/update.log" >&2
        echo "web-deps: apt-get update of the source entries failed" >&2
        exit 1
    }
    for p in "${need[@]}"; do fetch "$p"; done
fi

# --- SDL2 ----------------------------------------------------------------------------------------
if [ ! -f "$prefix/lib/libSDL2.a" ]; then
    s=$(tree_of libsdl2)
    log "building SDL2 ($(basename "$s"))"
    rm -rf "$out/sdl2-build"
    emcmake cmake -S "$s" -B "$out/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$flags" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
        >"$out/sdl2-configure.log" 2>&1 || { tail -40 "$out/sdl2-configure.log" >&2; exit 1; }
    cmake --build "$out/sdl2-build" -j "$jobs" >"$out/sdl2-build.log" 2>&1 &&
        cmake --install "$out/sdl2-build" >>"$out/sdl2-build.log" 2>&1 ||
        { tail -40 "$out/sdl2-build.log" >&2; exit 1; }
fi

# --- Bullet --------------------------------------------------------------------------------------
if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
    s=$(tree_of bullet)
    log "building Bullet ($(basename "$s"))"
    rm -rf "$out/bullet-build"
    emcmake cmake -S "$s" -B "$out/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_CXX_FLAGS_RELEASE="" -DCMAKE_C_FLAGS_RELEASE="" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON \
        -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF \
        >"$out/bullet-configure.log" 2>&1 || { tail -40 "$out/bullet-configure.log" >&2; exit 1; }
    cmake --build "$out/bullet-build" -j "$jobs" >"$out/bullet-build.log" 2>&1 &&
        cmake --install "$out/bullet-build" >>"$out/bullet-build.log" 2>&1 ||
        { tail -40 "$out/bullet-build.log" >&2; exit 1; }
fi

# --- Dear ImGui and xxHash: compiled by the game's own build (cmake/Web.cmake) from these trees --
ln -sfn "$(tree_of imgui)" "$out/imgui"
ln -sfn "$(tree_of xxhash)" "$out/xxhash"

# --- header-only libraries, from the distribution's own install --------------------------------
inc=$out/include
mkdir -p "$inc"
for d in nlohmann glm stb CLI; do
    [ -e "/usr/include/$d" ] || { echo "web-deps: /usr/include/$d is missing (scripts/install-deps.sh)" >&2; exit 1; }
    ln -sfn "/usr/include/$d" "$inc/$d"
done
touch "$out/.complete"
log "ready in $out"
