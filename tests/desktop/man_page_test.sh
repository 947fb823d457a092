#!/usr/bin/env bash
# The man page renders without a warning, and names every option that --help names.
# Usage: man_page_test.sh PROGRAM PAGE
set -euo pipefail
program="$1" page="$2"
failed=0

warnings="$(groff -ww -man -z "$page" 2>&1)"
warnings+="$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)"
if [ -n "$warnings" ]; then
  echo "The man page renders with warnings:"; echo "$warnings"; failed=1
fi

# The page's title line names the version the program is.
version="$("$program" --version)"
if ! grep -q "^\.TH QUANDREL 1 [^ ]* \"$version\"" "$page"; then
  echo "The man page's .TH line does not name \"$version\":"; grep '^\.TH' "$page"; failed=1
fi

# The page as a reader sees it: plain text, no hyphenation that could split an option.
text="$(groff -man -Tutf8 -rHY=0 -P-cbou "$page" 2>/dev/null | sed 's/‐/-/g')"
# Options and keywords as --help writes them: -a, --tag, --algorithm=..., -load:...
options="$("$program" --help | grep -oE '(^|[^[:alnum:]_./-])--?[[:alpha:]][[:alnum:]-]*:?' |
           sed -E 's/^[^-]+//; s/-+$//; s/^(--.*):$/\1/' | sort -u)"
[ -n "$options" ] || { echo "--help names no option"; exit 1; }
for option in $options; do
  if ! grep -qE "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|$)" <<<"$text"; then
    echo "The man page does not mention $option, which --help names"; failed=1
  fi
done
exit "$failed"
