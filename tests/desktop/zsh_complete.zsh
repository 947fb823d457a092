# Completes a command line in an interactive zsh on a pseudo-terminal (zsh completes nowhere else)
# and prints what the terminal showed once WORD appeared (or after 20 seconds).
# Usage: zsh -f zsh_complete.zsh FOLDER-OF-_quandrel LINE WORD
zmodload zsh/zpty
zmodload zsh/datetime
zpty -b z "zsh -f -i"
zpty -w z "PS1='> '; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; LISTMAX=0"
zpty -n -w z "$2"$'\t'
# Nothing more is typed until the list is shown: zsh leaves out a list while keys are waiting.
local shown="" chunk
local -F deadline=$(( EPOCHREALTIME + 20 ))
while [[ $shown != *"$3"* ]] && (( EPOCHREALTIME < deadline )); do
    if zpty -r -t z chunk; then
        shown+=$chunk
    else
        sleep 0.05
    fi
done
print -r -- "$shown"
zpty -d z
