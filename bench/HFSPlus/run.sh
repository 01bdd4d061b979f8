#!/usr/bin/env bash
# Measures writing and extracting an HFS+ volume of a 500 MiB tree beside a plain copy of it,
# then fuzzes the volume reader for a short while (libFuzzer, clang). Not part of CI.
#   bench/HFSPlus/run.sh [fuzz seconds, default 60]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"

bash "$root/scripts/build.sh" hfsplus_bench
"${VANTLE_BUILD_DIR:-$root/build}/bin/hfsplus_bench"

# The fuzz target needs clang and instrumented code: a build folder of its own.
fuzz="$root/build-fuzz"
if [ ! -f "$fuzz/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTLE_FUZZERS=ON -DVANTLE_BUILD_TESTS=OFF -DVANTLE_BUILD_BENCHMARKS=OFF
fi
cmake --build "$fuzz" --target hfsplus_reader_fuzzer
corpus="$fuzz/hfsplus-corpus"
mkdir -p "$corpus"
# Seed the corpus with a real volume so the fuzzer starts from valid B-trees.
if [ -z "$(ls -A "$corpus")" ]; then
  seed="$(mktemp -d)"
  mkdir -p "$seed/tree/Demo.app/Contents/MacOS" "$seed/tree/.background"
  echo demo > "$seed/tree/Demo.app/Contents/MacOS/Demo"
  echo picture > "$seed/tree/.background/background.tiff"
  ln -s /Applications "$seed/tree/Applications"
  xorriso -as mkisofs -hfsplus -quiet -o "$seed/hybrid.iso" "$seed/tree" >/dev/null 2>&1 || true
  # Its HFS+ volume is the Apple_HFS partition of the image's partition map.
  if [ -f "$seed/hybrid.iso" ]; then
    python3 - "$seed/hybrid.iso" "$corpus/xorriso-volume" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
block = struct.unpack('>H', data[2:4])[0]
for entry in range(1, 64):
    record = data[entry * block:entry * block + 512]
    if record[:2] != b'PM':
        break
    if record[48:57] == b'Apple_HFS':
        start, count = struct.unpack('>II', record[8:16])
        # The volume's files lie in the ISO data after the partition: keep the rest of the image.
        open(sys.argv[2], 'wb').write(data[start * block:])
PY
  fi
  rm -rf "$seed"
fi
"$fuzz/fuzz/hfsplus_reader_fuzzer" -max_total_time="$seconds" -max_len=2097152 -rss_limit_mb=2048 "$corpus"
