#!/usr/bin/env bash
# Installs what is missing, builds the application and its tools, and starts Vantle.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTLE_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" application
exec "$build/bin/vantle" "$@"
