# Sourced by the hdiutil benches: builds our hdiutil, names it $hdiutil, and makes a work folder
# $work that goes when the script ends. The registry and chosen mount points stay inside it,
# away from the real home.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bash "$root/scripts/build.sh" hdiutil >/dev/null
hdiutil="${VANTLE_BUILD_DIR:-$root/build}/libexec/vantle/hdiutil"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
