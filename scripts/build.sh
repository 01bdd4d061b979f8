#!/usr/bin/env bash
# Configures and builds Vantle into ./build (or $VANTLE_BUILD_DIR). Arguments are build targets.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTLE_BUILD_DIR:-$root/build}"

# Let ccache share its results between clones in different folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true

# Configure every time: folders join the build when they gain a CMakeLists.txt, which CMake
# would not notice on its own. It takes a second when nothing changed.
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
# VANTLE_WARNINGS_AS_ERRORS=ON (the test command's) is kept in the build folder once given.
options=()
[ -z "${VANTLE_WARNINGS_AS_ERRORS:-}" ] || options=(-DVANTLE_WARNINGS_AS_ERRORS="$VANTLE_WARNINGS_AS_ERRORS")
cmake -S "$root" -B "$build" "${generator[@]}" "${options[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" ${1:+--target "$@"}
