#!/usr/bin/env bash
# Writes the manual page of sigap-ro-cli from its own Portuguese --help and the --help of
# each command, and copies the written page of the desktop program.
# Usage: packaging/make-manpages.sh CLI VERSION SOURCE_DIR OUT_DIR
set -euo pipefail
CLI=$1 VERSION=$2 SRC=$3 OUT=$4
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# One section with every command's options, taken from the commands themselves.
{
  echo "[COMANDOS]"
  "$CLI" --help | sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p' | while read -r cmd; do
    echo ".SS $cmd"
    echo ".nf"
    "$CLI" "$cmd" --help | sed -e 's/\\/\\e/g' -e 's/^\./\\\&./' -e "s/^'/\\\\\&'/"
    echo ".fi"
  done
  echo "[VEJA TAMBÉM]"
  echo ".BR sigap-ro (1)"
} >"$WORK/comandos.h2m"

# The help is UTF-8; help2man's own headings are put in Portuguese afterwards (its translations
# need a Portuguese locale, which a build machine seldom has).
LC_ALL=C.UTF-8 help2man --locale=C.UTF-8 --no-info --no-discard-stderr --version-string="$VERSION" \
  --name="arquivos do SIGAP para o TCE-RO, sem janelas" \
  --include="$WORK/comandos.h2m" --output="$WORK/sigap-ro-cli.1" "$CLI"
sed -i -e 's/^\.SH NAME$/.SH NOME/' -e 's/^\.SH SYNOPSIS$/.SH SINOPSE/' \
  -e 's/^\.SH DESCRIPTION$/.SH DESCRIÇÃO/' -e 's/"User Commands"/"Comandos do usuário"/' \
  -e 's/^\.TH \(.*\) "[A-Za-z]* \([0-9]*\)" /.TH \1 "\2" /' "$WORK/sigap-ro-cli.1"
gzip -9n -c "$WORK/sigap-ro-cli.1" >"$OUT/sigap-ro-cli.1.gz"
gzip -9n -c "$SRC/packaging/sigap-ro.1" >"$OUT/sigap-ro.1.gz"
