#!/usr/bin/env bash
# Writes the bash completion of sigap-ro-cli from its own --help and the --help of each
# command, so that the completion offers exactly the commands and options the program has.
# Usage: packaging/make-completion.sh CLI OUT_FILE
set -euo pipefail
CLI=$1 OUT=$2
mkdir -p "$(dirname "$OUT")"
commands=$(LC_ALL=C.UTF-8 "$CLI" --help | sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p' | tr '\n' ' ')
[ -n "$commands" ] || { echo "make-completion: sigap-ro-cli --help listou nenhum comando" >&2; exit 1; }
{
  cat <<'HEAD'
# bash completion for sigap-ro-cli: its commands, each command's options and their values.
# Written from the program's own --help when the package is built.
_sigap_ro_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
HEAD
  echo "    local commands='$commands'"
  cat <<'BODY'
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))
        return 0
    fi
    case "$prev" in
        --ini|--pdf)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return 0 ;;
        --pasta)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            return 0 ;;
        --mes)
            COMPREPLY=($(compgen -W '01 02 03 04 05 06 07 08 09 10 11 12' -- "$cur"))
            return 0 ;;
        --periodo)
            COMPREPLY=($(compgen -W '0 1 2 3 4 5 6 7 8 9 10 11 12 13 14' -- "$cur"))
            return 0 ;;
        --tipo|--inconsistencias)
            COMPREPLY=($(compgen -W '0 1 2' -- "$cur"))
            return 0 ;;
        --grupos)
            COMPREPLY=($(compgen -W 'negocios complementares relacionamento negocios,complementares,relacionamento' -- "$cur"))
            return 0 ;;
    esac
    local options=''
    case "${COMP_WORDS[1]}" in
BODY
  for cmd in $commands; do
    options=$(LC_ALL=C.UTF-8 "$CLI" "$cmd" --help | grep -oE '^[[:space:]]+--[a-z0-9-]+' | tr -d ' ' | sort -u | tr '\n' ' ')
    echo "        $cmd) options='${options% }' ;;"
  done
  cat <<'TAIL'
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        # Folders and files for the commands' plain arguments (demo PASTA, comparar A B).
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -W "$options" -- "$cur") $(compgen -d -- "$cur"))
    fi
    return 0
}
complete -F _sigap_ro_cli sigap-ro-cli
TAIL
} >"$OUT"
