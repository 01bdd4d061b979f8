#!/usr/bin/env bash
# Times reading a compressed image back: our hdiutil's verify, attach with its checksum check
# (the default) and attach -noverify, beside 7-Zip extracting the same image, on an app-like
# tree of this system's shared libraries. Each is run three times; the best run is shown, with
# the cores left free by the rest of the machine. Not part of CI.
#   bench/hdiutil/attach.sh [MiB, default 380] [format, default UDZO]
set -euo pipefail
mib="${1:-380}"
format="${2:-UDZO}"
source "$(dirname "${BASH_SOURCE[0]}")/workspace.sh"
mkdir -p "$work/tree/Bench.app/Contents/Frameworks" "$work/mount"

# Program files until the tree holds the asked size, as an app bundle's frameworks would.
left=$((mib * 1048576))
index=0
while IFS= read -r -d '' file; do
  size=$(stat -c %s "$file")
  [ "$size" -gt 0 ] || continue
  [ "$size" -le "$left" ] || size=$left
  head -c "$size" "$file" >"$work/tree/Bench.app/Contents/Frameworks/lib$index.dylib"
  index=$((index + 1))
  left=$((left - size))
  [ "$left" -gt 0 ] || break
done < <(find /usr/lib/x86_64-linux-gnu -type f -print0)

bytes=$(du -sb "$work/tree" | cut -f1)
size=$(python3 -c "print(int($bytes * 1.15 * 9.5367431640625e-7) + 16)")
"$hdiutil" create -srcfolder "$work/tree" -volname Bench -fs HFS+ -format UDRW -size "${size}m" -ov \
  "$work/rw.dmg" >/dev/null
if [ "$format" = UDZO ]; then
  "$hdiutil" convert "$work/rw.dmg" -format UDZO -imagekey zlib-level=9 -o "$work/image.dmg" >/dev/null
else
  "$hdiutil" convert "$work/rw.dmg" -format "$format" -o "$work/image.dmg" >/dev/null
fi
rm "$work/rw.dmg"

# The best of three wall-clock times, in seconds.
best() {
  local best="" start end seconds
  for _ in 1 2 3; do
    [ -z "${BEFORE:-}" ] || eval "$BEFORE"
    sync
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    seconds=$(echo "$end - $start" | bc)
    [ -n "$best" ] && [ "$(echo "$seconds >= $best" | bc)" = 1 ] || best=$seconds
    [ -z "${AFTER:-}" ] || eval "$AFTER"
  done
  echo "$best"
}
row() { printf '%-44s %8.2f s\n' "$1" "$2"; }

free=$(python3 -c "import os; print(max(0.0, os.cpu_count() - os.getloadavg()[0]))")
printf 'tree: %d MiB in %d files; %s image of %d MiB; %d cores, about %.1f free\n' \
  $((bytes / 1048576)) "$index" "$format" $(($(stat -c %s "$work/image.dmg") / 1048576)) "$(nproc)" "$free"
row "7zz x (reference)" "$(BEFORE='rm -rf "$work/x"' best 7zz x -y -o"$work/x" "$work/image.dmg")"
row "hdiutil verify" "$(best "$hdiutil" verify "$work/image.dmg")"
AFTER='"$hdiutil" detach "$work/mount" >/dev/null'
row "hdiutil attach -readonly (verifies)" \
  "$(best "$hdiutil" attach "$work/image.dmg" -mountpoint "$work/mount" -nobrowse -noautoopen -readonly)"
row "hdiutil attach -readonly -noverify" \
  "$(best "$hdiutil" attach "$work/image.dmg" -mountpoint "$work/mount" -nobrowse -noautoopen -readonly -noverify)"
