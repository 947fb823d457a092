# Completes a command line in an interactive zsh on a pseudo-terminal (zsh completes nowhere else)
# and prints what the terminal showed. Usage: zsh -f zsh_complete.zsh FOLDER-OF-_quandrel LINE
zmodload zsh/zpty
zpty -b z "zsh -f -i"
zpty -w z "PS1='> '; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; LISTMAX=0"
zpty -n -w z "$2"$'\t'
sleep 1
# The marker is written in two halves, so that only its output, not its echo, ends the read.
zpty -w z $'\C-u'"print EN""DED"
zpty -r z out '*ENDED*'
print -r -- "$out"
zpty -d z
