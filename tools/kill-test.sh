#!/usr/bin/env bash
# Kills Quandrel at random moments while it writes, and checks that every file it writes is
# afterwards byte for byte its old or its new content, and that no temporary file stays behind.
# Run by hand; it takes a few minutes.
#
# Usage: tools/kill-test.sh [rounds, default 300] [concurrent rounds, default 100] [program]
#
# For a checksum file of about 1 MB (-save:), the configuration (written at every start-up) and the
# error log (three entries), each reached as a plain file, through a symbolic link and through a
# second hard link: every round puts the old content back, starts a run and kills it with SIGKILL
# after a random delay within about the time a whole run takes. Right after the kill the file must
# be whole (old, new, or for the log a state after a whole entry); a file rewritten in place (hard
# link) may be completed by the next run that reads it, so a reading run follows each kill and the
# file must be whole after it. Then 20 runs at the same time save to one checksum file through a
# link, for the given number of rounds: the file must be one of the 20 complete results.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-300}
concurrentRounds=${2:-100}
program=${3:-build/release/quandrel}
[ -x "$program" ] || { echo "no program at $program (build the quandrel target first)" >&2; exit 2; }

work=$(mktemp -d /tmp/quandrel-kill-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"  # recovery copies of in-place rewrites
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$work/run" "$work/check" "$work/data" "$work/logs" "$XDG_STATE_HOME"
cp "$program" "$work/run/quandrel"
cp "$program" "$work/check/quandrel"
run="$work/run/quandrel"
check="$work/check/quandrel"
printf 'report\n' >"$work/data/report.txt"

crlf() { sed 's/$/\r/'; }

# The old checksum file: about 1 MB of other sections around the two that a save writes.
{
  printf '[Info]\nVersion=1.2\nFileType=File-Checksumfile\nDateityp=Datei-Checksummendatei\n'
  printf '[Checksumme]\nTyp=Message Digest 5\nValue=00000000000000000000000000000000\n[Kept]\n'
  for i in $(seq 1 10000); do printf 'Line%05d=%090d\n' "$i" "$i"; done
} | crlf >"$work/old.chksum"
# The old configuration: a language key that the start-up rewrites, and a padding section.
{
  printf '[Language]\nGerman=0\nEnglish=$1\n[Pad]\n'
  for i in $(seq 1 2000); do printf 'Pad%05d=%090d\n' "$i" "$i"; done
} | crlf >"$work/old.ini"
printf 'an earlier run\r\n' >"$work/old.log"
logConfig=$(printf '[Language]\nEnglish=1\nGerman=0\n[ErrorLog]\nErrorLogMode=1\nErrorLogPath=%s/\n' "$work/logs" | crlf)

# What a run does, by kind: its arguments ($1 = the name written through).
runArgs() {
  case $kind in
    checksum) echo "$work/data/report.txt -mode:CRC-32 -save:$1 -exit:" ;;
    config) echo "-exit:" ;;
    log) echo "$work/missing1 $work/missing2 $work/missing3 -silent: -exit:" ;;
  esac
}

# Sets up the route to the real file for a kind; prints the name written through.
setUp() {
  rm -rf "$work/data/real" "$work/data/link" "$work/data/second" "$work/logs"/* "$work/run/ChecksumConfig.ini"
  case $kind in
    checksum) real="$work/data/real"; old="$work/old.chksum"; folder="$work/data"; name="$work/data/second" ;;
    config) real="$work/data/real"; old="$work/old.ini"; folder="$work/run"; name="$work/run/ChecksumConfig.ini" ;;
    log) real="$work/logs/real"; old="$work/old.log"; folder="$work/logs"; name="$work/logs/ErrorLog.txt" ;;
  esac
  [ "$kind" = config ] || printf '%s' "$logConfig" >"$work/run/ChecksumConfig.ini"
  cp "$old" "$real"
  case $route in
    plain) through="$real"; [ "$kind" = checksum ] || { mv "$real" "$name"; real="$name"; through="$name"; } ;;
    symlink) through="$name"; [ "$kind" = checksum ] && through="$work/data/link"; ln -s "$real" "$through" ;;
    hardlink) through="$name"; ln "$real" "$through" ;;
  esac
}

# Puts the old content back into the real file, keeping its inode and links.
restore() { cat "$old" >"$real"; }

temporaries() {
  find "$work/data" "$work/logs" "$work/run" "$XDG_STATE_HOME" -name '.*.quandrel-???-*' 2>/dev/null | wc -l
}

# The contents a whole file may have after a run: the old one and those a run leaves.
expectations() {
  rm -f "$work"/expect.*
  cp "$old" "$work/expect.0"
  if [ "$kind" = log ]; then
    local items=("$work/missing1" "$work/missing2" "$work/missing3")
    for n in 1 2 3; do
      restore
      "$run" "${items[@]:0:n}" -silent: -exit: >/dev/null 2>&1 || true
      cp "$real" "$work/expect.$n"
    done
  else
    restore
    # shellcheck disable=SC2046
    "$run" $(runArgs "$through") >/dev/null 2>&1 || true
    cp "$real" "$work/expect.1"
  fi
}

whole() {
  local f
  for f in "$work"/expect.*; do
    cmp -s "$1" "$f" && return 0
  done
  return 1
}

# How long an unkilled run takes, in microseconds: the kills fall within 1.2 times that.
runMicros() {
  local start end
  restore
  start=$(date +%s%N)
  # shellcheck disable=SC2046
  "$run" $(runArgs "$through") >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

printf '%-9s %-9s %6s %7s %10s %10s %8s %8s\n' kind route rounds killed torn-kill torn-read temp-max temp-end
failed=0
for kind in checksum config log; do
  for route in plain symlink hardlink; do
    setUp
    expectations
    span=$(($(runMicros) * 12 / 10 + 1))
    killed=0 tornKill=0 tornRead=0 tempMax=0
    for ((i = 0; i < rounds; i++)); do
      restore
      # shellcheck disable=SC2046
      "$run" $(runArgs "$through") >/dev/null 2>&1 &
      pid=$!
      delay=$(((RANDOM * 32768 + RANDOM) % span))
      sleep "$(printf '0.%06d' "$delay")"
      if kill -9 "$pid" 2>/dev/null; then killed=$((killed + 1)); fi
      wait "$pid" 2>/dev/null || true
      whole "$real" || tornKill=$((tornKill + 1))
      t=$(temporaries)
      ((t > tempMax)) && tempMax=$t
      # A reading run: completes a rewrite in place that the kill cut short.
      "$check" "-load:$through" -exit: >/dev/null 2>&1 || true
      whole "$real" || tornRead=$((tornRead + 1))
    done
    # One more run in the folder removes what the killed runs left.
    restore
    # shellcheck disable=SC2046
    "$run" $(runArgs "$through") >/dev/null 2>&1 || true
    tempEnd=$(temporaries)
    printf '%-9s %-9s %6d %7d %10d %10d %8d %8d\n' "$kind" "$route" "$rounds" "$killed" "$tornKill" "$tornRead" \
      "$tempMax" "$tempEnd"
    if ((tornRead > 0 || tempEnd > 0)) || { [ "$route" != hardlink ] && ((tornKill > 0)); }; then failed=1; fi
  done
done

# Runs at the same time: 20 saves through one link, each of its own file's checksum.
kind=checksum route=symlink
setUp
for n in $(seq 1 20); do printf 'input %d\n' "$n" >"$work/data/in$n.txt"; done
rm -f "$work"/expect.*
for n in $(seq 1 20); do
  restore
  "$run" "$work/data/in$n.txt" -mode:CRC-32 "-save:$through" -exit: >/dev/null 2>&1
  cp "$real" "$work/expect.$n"
done
corrupt=0 failedRuns=0
for ((r = 0; r < concurrentRounds; r++)); do
  restore
  pids=()
  for n in $(seq 1 20); do
    "$run" "$work/data/in$n.txt" -mode:CRC-32 "-save:$through" -exit: >/dev/null 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failedRuns=$((failedRuns + 1)); done
  whole "$real" || corrupt=$((corrupt + 1))
  [ -L "$through" ] || { corrupt=$((corrupt + 1)); ln -sf "$real" "$through"; }
done
tempEnd=$(temporaries)
echo "concurrent: $concurrentRounds rounds of 20 saves through a link: $corrupt corrupt files, $failedRuns failed runs, $tempEnd temporary files left"
((corrupt == 0 && failedRuns == 0 && tempEnd == 0)) || failed=1
exit $failed
