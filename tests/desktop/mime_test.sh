#!/usr/bin/env bash
# The file types install into a MIME database without a complaint, and their globs reach it.
# Usage: mime_test.sh UPDATE-MIME-DATABASE TYPES.xml
set -euo pipefail
share="$(mktemp -d)"
trap 'rm -rf "$share"' EXIT
database="$share/mime"
mkdir -p "$database/packages"
cp "$2" "$database/packages/quandrel.xml"
# A folder of the search path, so that the tool does not warn that none will find it.
complaints="$(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$share" "$1" "$database" 2>&1)"
if [ -n "$complaints" ]; then
  echo "update-mime-database complains:"; echo "$complaints"; exit 1
fi
for entry in 'application/x-quandrel-checksum:\*\.chksum$' 'text/x-checksum-list:SHA256SUMS:cs$' \
             'text/x-checksum-list:\*\.sfv$'; do
  grep -q "$entry" "$database/globs2" || { echo "globs2 lacks $entry"; cat "$database/globs2"; exit 1; }
done
