#!/usr/bin/env bash
# The completions load in bash, zsh and fish, and complete a checksum type name, an option and a
# -keyword: item. Usage: completions_test.sh FOLDER (holding quandrel.bash, _quandrel, quandrel.fish)
set -euo pipefail
folder="$1"
failed=0
fail() { echo "$*"; failed=1; }
# Whether every expected word is among the completions (one a line).
has_all() {
  local got="$1"; shift
  for word; do grep -qxF -- "$word" <<<"$got" || return 1; done
}

bash -n "$folder/quandrel.bash" || fail "bash -n rejects quandrel.bash"
# As readline splits the line: the colon and the equals sign are words of their own.
bash_complete() {
  bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _quandrel quandrel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$folder/quandrel.bash" "$@"
}
has_all "$(bash_complete quandrel -a sha2)" sha224 sha256 sha2-512/256 || fail "bash: -a sha2"
has_all "$(bash_complete quandrel -a md5,sha2)" md5,sha256 || fail "bash: -a md5,sha2"
has_all "$(bash_complete quandrel --algorithm = b)" blake3 b3 || fail "bash: --algorithm=b"
has_all "$(bash_complete quandrel /f -mode : crc)" crc32 crc16-ccitt || fail "bash: -mode:crc"
has_all "$(bash_complete quandrel /f -MODE :)" md5 sha256 xxh128 || fail "bash: -MODE:"
has_all "$(bash_complete quandrel --ign)" --ignore-missing || fail "bash: --ign"
has_all "$(bash_complete quandrel /f -mo)" -mode: || fail "bash: -mo"
[ -z "$(bash_complete quandrel -c SHA2)" ] || fail "bash: a file name is left to readline"

zsh -n "$folder/_quandrel" || fail "zsh -n rejects _quandrel"
# Shows the completions of a line; the second argument is the word to wait for.
zsh_complete() {
  timeout 30 env ZDOTDIR=/nonexistent zsh -f "$(dirname "$0")/zsh_complete.zsh" "$(cd "$folder" && pwd)" "$1" "$2" |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -s ' \t\r' '\n\n\n'
}
has_all "$(zsh_complete 'quandrel -a sha3-' sha3-512)" sha3-224 sha3-512 || fail "zsh: -a sha3-"
has_all "$(zsh_complete 'quandrel /f -mode:xxh' xxh128)" xxh64 xxh128 || fail "zsh: -mode:xxh"

fish --no-execute "$folder/quandrel.fish" || fail "fish -n rejects quandrel.fish"
fish_complete() {
  HOME=$(mktemp -d) fish --no-config -c "source $folder/quandrel.fish; complete -C '$1'" | cut -f1
}
has_all "$(fish_complete 'quandrel -a sha2')" sha224 sha256 || fail "fish: -a sha2"
has_all "$(fish_complete 'quandrel /f -mode:bla')" -mode:blake3 -mode:blake2b || fail "fish: -mode:bla"
has_all "$(fish_complete 'quandrel --req')" --require-signature || fail "fish: --req"
has_all "$(fish_complete "quandrel -load:$folder/_q")" "-load:$folder/_quandrel" || fail "fish: -load:FILE"
exit "$failed"
