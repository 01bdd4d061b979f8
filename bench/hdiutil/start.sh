#!/usr/bin/env bash
# Times a tool start against the number of entries in the temporary folders it sweeps: every run
# of our hdiutil first removes what killed runs left (expanded disks in the private temporary
# folder, work files in folders noted by runs that died, unfinished attachment records). Shown:
# the median of nine `hdiutil imageinfo` runs of a tiny image, with N entries in the shared
# temporary folder and with N in the private one. Not part of CI.
#   bench/hdiutil/start.sh [counts, default "0 1000 10000 100000"]
set -euo pipefail
counts="${1:-0 1000 10000 100000}"
source "$(dirname "${BASH_SOURCE[0]}")/workspace.sh"
export TMPDIR="$work/tmp"
private="$TMPDIR/vantle-$(id -u)"
mkdir -p "$work/tree" "$private"
chmod 700 "$private"
echo x >"$work/tree/file"
"$hdiutil" create -srcfolder "$work/tree" -volname Start -fs HFS+ -format UDRW -size 2m -ov \
  "$work/image.dmg" >/dev/null

# The median of nine wall-clock times of one start, in milliseconds.
median() {
  local times=() start end
  for _ in 1 2 3 4 5 6 7 8 9; do
    start=$(date +%s%N)
    "$hdiutil" imageinfo "$work/image.dmg" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 5p | awk '{ printf "%.1f", $1 / 1000 }'
}

# N files that look like nothing of ours, as a crowded temporary folder holds.
fill() {
  local folder="$1" count="$2"
  find "$folder" -maxdepth 1 -name 'other-*' -delete
  [ "$count" -eq 0 ] || (cd "$folder" && seq -f "other-%.0f" 1 "$count" | xargs touch)
}

printf '%-10s %18s %18s\n' entries "shared folder (ms)" "private folder (ms)"
for count in $counts; do
  fill "$TMPDIR" "$count"
  fill "$private" 0
  shared=$(median)
  fill "$TMPDIR" 0
  fill "$private" "$count"
  own=$(median)
  fill "$private" 0
  printf '%-10s %18s %18s\n' "$count" "$shared" "$own"
done
