#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings as errors) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTLE_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
# A warning in our code fails the build here, so none comes in unseen.
VANTLE_WARNINGS_AS_ERRORS=ON bash "$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
