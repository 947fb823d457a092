#!/usr/bin/env bash
# Runs every fuzz target for real with libFuzzer (clang 14, AddressSanitizer + UBSan).
# Usage: tools/fuzz.sh [runs per target, default 10000000] [seconds per target, default 1200] [target...]
# Without target names every target runs, one after the other.
# The fuzzer builds in build-fuzz (apart from the normal build, whose fuzz/ folder holds the replay
# programs). New inputs that raise coverage land in build-fuzz/new-corpus/<target>/; merge the
# useful small ones into fuzz/corpus/<target>/ with -merge=1 and commit them.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps
runs=${1:-10000000}
seconds=${2:-1200}
shift $(($# < 2 ? $# : 2))
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=($(cd fuzz && ls *_fuzz.cpp | sed 's/_fuzz.cpp//'))
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUANDREL_SANITIZE=ON -DQUANDREL_FUZZ=ON -DQUANDREL_WINDOW=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/%/_fuzzer}"
for name in "${targets[@]}"; do
  echo "== $name"
  mkdir -p "build-fuzz/new-corpus/$name" "build-fuzz/artifacts/$name"
  # Crashes, leaks and slow inputs land in build-fuzz/artifacts/<target>/.
  "build-fuzz/fuzz/${name}_fuzzer" -runs="$runs" -max_total_time="$seconds" -max_len=4096 \
    -artifact_prefix="build-fuzz/artifacts/$name/" \
    "build-fuzz/new-corpus/$name" "fuzz/corpus/$name" 2>&1 | tail -3
done
