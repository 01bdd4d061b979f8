#!/usr/bin/env bash
# Times the build's path through our hdiutil on a 500 MiB tree (create, read/write attach,
# write-back on detach, UDZO at zlib level 9, read-only attach of the result), beside a plain
# copy of the same tree. Not part of CI.
#   bench/hdiutil/run.sh [MiB, default 500]
set -euo pipefail
mib="${1:-500}"
source "$(dirname "${BASH_SOURCE[0]}")/workspace.sh"
mkdir -p "$work/tree/Demo.app/Contents/MacOS" "$work/tree/Demo.app/Contents/Resources" \
  "$work/tree/.background" "$work/mount" "$work/check"
ln -s /Applications "$work/tree/Applications"
# Half noise (a signed binary compresses little), half text-like data, and many small files.
head -c $((mib / 2))M /dev/urandom >"$work/tree/Demo.app/Contents/MacOS/Demo"
{ yes "Vantle lays out disk images the way a Mac shows them." || true; } | head -c $((mib / 2 - 8))M \
  >"$work/tree/Demo.app/Contents/Resources/text.dat"
for i in $(seq 1 2000); do head -c 4096 /dev/urandom >"$work/tree/Demo.app/Contents/Resources/small-$i"; done
echo picture >"$work/tree/.background/background.tiff"

bytes=$(du -sb "$work/tree" | cut -f1)
size=$(python3 -c "print(int($bytes * 1.15 * 9.5367431640625e-7) + 16)")

timed() {
  local label="$1"
  shift
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  printf '%-44s %8.2f s\n' "$label" "$(echo "$end - $start" | bc)"
}

echo "tree: $((bytes / 1048576)) MiB, image size ${size}m, $(nproc) cores"
sync
timed "cp -a of the tree (reference)" cp -a "$work/tree" "$work/copy"
timed "create -format UDRW" "$hdiutil" create -srcfolder "$work/tree" -volname Bench -fs HFS+ -format UDRW \
  -size "${size}m" -ov -puppetstrings "$work/rw.dmg"
timed "attach -readwrite" "$hdiutil" attach "$work/rw.dmg" -mountpoint "$work/mount" -nobrowse -noautoopen \
  -noverify -owners on -readwrite
head -c 6148 /dev/zero >"$work/mount/.DS_Store"
timed "detach (write-back)" "$hdiutil" detach "$work/mount"
timed "convert -format UDZO zlib-level=9" "$hdiutil" convert "$work/rw.dmg" -format UDZO -imagekey zlib-level=9 \
  -puppetstrings -o "$work/final.dmg"
timed "attach -readonly of the UDZO image" "$hdiutil" attach "$work/final.dmg" -mountpoint "$work/check" \
  -nobrowse -noautoopen -noverify -owners on -readonly
timed "detach (read-only)" "$hdiutil" detach "$work/check"
