#!/usr/bin/env bash
# Times a batch run whose every item fails, with the error log on: 10,000 and 100,000 entries by
# default. Each entry should cost the same however many came before, so the time per entry of the
# two runs should be about equal. Prints the entries in the log, seconds, microseconds per entry, the log's size
# and the run's peak memory.
#
# Usage: tools/log-bench.sh [program, default build/release/quandrel] [entries ...]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/quandrel}
shift $(($# > 0 ? 1 : 0))
counts=("$@")
((${#counts[@]})) || counts=(10000 100000)
[ -x "$program" ] || { echo "no program at $program (build the quandrel target first)" >&2; exit 2; }

work=$(mktemp -d /tmp/quandrel-logbench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/quandrel"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
printf '%8s %9s %12s %12s %12s\n' entries seconds us/entry log-bytes peak-KiB
for n in "${counts[@]}"; do
  rm -f "$work/ErrorLog.txt"
  # Short paths that name no file, so that the command line stays within the system's limit.
  mapfile -t items < <(seq -f '/m/%.0f' 1 "$n")
  start=$(date +%s%N)
  if command -v /usr/bin/time >/dev/null; then
    /usr/bin/time -f '%M' -o "$work/peak" "$work/quandrel" "${items[@]}" -silent: -exit: >/dev/null 2>&1 || true
    peak=$(tail -1 "$work/peak")
  else
    "$work/quandrel" "${items[@]}" -silent: -exit: >/dev/null 2>&1 || true
    peak=-
  fi
  end=$(date +%s%N)
  micros=$(((end - start) / 1000))
  logged=$(grep -c '(OTHER)' "$work/ErrorLog.txt" || true)
  awk -v n="$logged" -v us="$micros" -v bytes="$(stat -c %s "$work/ErrorLog.txt")" -v peak="$peak" \
    'BEGIN { printf "%8d %9.2f %12.1f %12d %12s\n", n, us / 1e6, us / n, bytes, peak }'
done
