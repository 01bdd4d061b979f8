#!/usr/bin/env bash
# Installs what is missing, builds the application and its tools, and starts Vantle.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTLE_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" application
# The desktop entry, the "*.vantle" package type and the icon the build laid out in build/share,
# found by the desktop without installing.
export XDG_DATA_DIRS="$build/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
exec "$build/bin/vantle" "$@"
