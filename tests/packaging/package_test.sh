#!/usr/bin/env bash
# Builds the Debian package and checks it as an administrator meets it: Debian's own checker
# (lintian) finds no error and no warning, its metadata and contents, the desktop entry and
# the software-centre metadata as their validators read them, the manual pages, the user's
# manual, the bash completion, and the programs run from a throwaway root extracted from the
# package (nothing is installed on this machine).
# Usage: tests/packaging/package_test.sh BUILD_DIR VERSION
set -euo pipefail
BUILD=$(cd "$1" && pwd)
VERSION=$2
WORK=$(mktemp -d /tmp/sigap-pacote.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

# A package of its own, so that a package built by hand in the build folder is left alone.
(cd "$BUILD" && cpack -G DEB -B "$WORK/pacote" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; fail "cpack"; }
ARCH=$(dpkg --print-architecture)
DEB="$WORK/pacote/sigap-ro_${VERSION}_${ARCH}.deb"
[ -f "$DEB" ] || { ls -l "$WORK/pacote" >&2; fail "pacote $DEB não gerado"; }

info=$(dpkg-deb --field "$DEB")
field() { printf '%s\n' "$info" | sed -n "s/^$1: //p"; }
[ "$(field Package)" = sigap-ro ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$ARCH" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
# Computed from the binaries (Qt, the database client) and added for run time.
for dep in libqt6widgets6 libqt6core6 libfbclient2 libc6 firebird3.0-server-core qt6-translations-l10n fonts-dejavu-core; do
  printf '%s' "$depends" | grep -q "\b$dep\b" || fail "dependência ausente: $dep (Depends: $depends)"
done

contents=$(dpkg-deb --contents "$DEB" | awk '{print $NF}')
for f in ./usr/bin/sigap-ro ./usr/bin/sigap-ro-cli ./usr/share/applications/sigap-ro.desktop \
  ./usr/share/man/man1/sigap-ro.1.gz ./usr/share/man/man1/sigap-ro-cli.1.gz \
  ./usr/share/doc/sigap-ro/copyright ./usr/share/doc/sigap-ro/Zelt.ini.exemplo ./usr/share/doc/sigap-ro/changelog.gz \
  ./usr/share/doc/sigap-ro/manual/indice.md ./usr/share/doc/sigap-ro/manual/imagens/tela-geracao.png \
  ./usr/share/metainfo/org.example.sigap_ro.metainfo.xml ./usr/share/bash-completion/completions/sigap-ro-cli; do
  printf '%s\n' "$contents" | grep -qx "$f" || fail "falta no pacote: $f"
done
for size in 16 22 24 32 48 64 128 256; do
  printf '%s\n' "$contents" | grep -qx "./usr/share/icons/hicolor/${size}x${size}/apps/sigap-ro.png" || fail "falta o ícone ${size}x${size}"
done
# Tests, benchmark, build tools and libraries stay out.
if printf '%s\n' "$contents" | grep -E 'test|bench|telas|icones|\.a$|/include/|/lib/' ; then
  fail "arquivos que não pertencem ao pacote"
fi

# Debian's checker: no error and no warning (an override would carry its reason beside it).
lintian --fail-on error,warning --tag-display-limit 0 "$DEB" >"$WORK/lintian.txt" 2>&1 \
  || { cat "$WORK/lintian.txt" >&2; fail "lintian recusou o pacote"; }
if grep -E '^[EW]: ' "$WORK/lintian.txt" >&2; then fail "lintian: erros ou avisos"; fi

ROOT="$WORK/raiz"
dpkg-deb -x "$DEB" "$ROOT"
# The software-centre entry: valid, in Portuguese, starting the menu entry of the package.
META="$ROOT/usr/share/metainfo/org.example.sigap_ro.metainfo.xml"
appstreamcli validate --no-net "$META" >"$WORK/appstream.txt" 2>&1 || { cat "$WORK/appstream.txt" >&2; fail "metainfo inválido"; }
grep -q '<summary>Arquivos mensais do SIGAP para o Tribunal de Contas de Rondônia</summary>' "$META" || fail "metainfo sem o resumo em português"
grep -q '<launchable type="desktop-id">sigap-ro.desktop</launchable>' "$META" || fail "metainfo sem a entrada de menu"
# Every chapter of the manual's index is installed beside it.
for chapter in $(sed -n 's/^[0-9]*\. \[[^]]*\](\([^)]*\.md\)).*/\1/p' "$ROOT/usr/share/doc/sigap-ro/manual/indice.md"); do
  [ -f "$ROOT/usr/share/doc/sigap-ro/manual/$chapter" ] || fail "manual sem o capítulo $chapter"
done

# Bash completion: the words offered after the words typed so far.
COMPLETION="$ROOT/usr/share/bash-completion/completions/sigap-ro-cli"
offered() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _sigap_ro_cli; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$COMPLETION" "$@" | sort
}
[ "$(offered sigap-ro-cli ger)" = gerar ] || fail "completamento de 'ger': $(offered sigap-ro-cli ger)"
[ "$(offered sigap-ro-cli gerar --pa)" = --pasta ] || fail "completamento de 'gerar --pa'"
[ "$(offered sigap-ro-cli balancete --tipo '' | tr '\n' ' ')" = "0 1 2 " ] || fail "completamento de --tipo"
desktop-file-validate "$ROOT/usr/share/applications/sigap-ro.desktop" || fail "entrada de menu inválida"
grep -qx 'Categories=Office;Finance;' "$ROOT/usr/share/applications/sigap-ro.desktop" || fail "categorias"
[ "$(head -c 8 "$ROOT/usr/share/icons/hicolor/48x48/apps/sigap-ro.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
  || fail "ícone 48x48 não é PNG"
[ "$(dpkg-deb --field "$DEB" Description | sed -n 2p)" != "$(dpkg-deb --field "$DEB" Description | sed -n 1p)" ] || fail "descrição repetida"
zcat "$ROOT/usr/share/man/man1/sigap-ro-cli.1.gz" | grep -q '^\.SS gerar' || fail "manual do sigap-ro-cli sem o comando gerar"
zcat "$ROOT/usr/share/man/man1/sigap-ro-cli.1.gz" | grep -q 'etc/sigap' || fail "manual do sigap-ro-cli sem os lugares do Zelt.ini"
zcat "$ROOT/usr/share/man/man1/sigap-ro.1.gz" | grep -q 'Zelt.ini' || fail "manual do sigap-ro"

# The extracted programs alone, with a home of their own and no Zelt.ini beside them.
HOMEDIR="$WORK/casa"
mkdir -p "$HOMEDIR"
run() { (cd / && env -i PATH=/usr/bin:/bin HOME="$HOMEDIR" LANG=C.UTF-8 "$@"); }
CLI="$ROOT/usr/bin/sigap-ro-cli"
run "$CLI" --help >"$WORK/help.txt" || fail "sigap-ro-cli --help"
grep -q '/etc/sigap-ro' "$WORK/help.txt" || fail "--help não diz onde o Zelt.ini é procurado"
# Each command of the program, and each of its options, is offered.
commands=$(run "$CLI" --help | sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p' | sort)
[ "$(offered sigap-ro-cli '' | grep -v '^--help$')" = "$commands" ] || fail "completamento dos comandos: $(offered sigap-ro-cli '')"
for cmd in $commands; do
  options=$(run "$CLI" "$cmd" --help | grep -oE '^[[:space:]]+--[a-z0-9-]+' | tr -d ' ' | sort -u)
  [ "$(offered sigap-ro-cli "$cmd" --)" = "$options" ] || fail "completamento das opções de $cmd: $(offered sigap-ro-cli "$cmd" -- | tr '\n' ' ')"
done

run "$CLI" demo "$WORK/demo" --escala 1 >"$WORK/demo.log" 2>&1 || { cat "$WORK/demo.log" >&2; fail "demo a partir do pacote"; }
[ -f "$WORK/demo/Zelt.ini" ] || fail "demo sem Zelt.ini"

# The ini found in the user's folder (name in another case), as an installed program finds it.
mkdir -p "$HOMEDIR/.config/sigap-ro"
cp "$WORK/demo/Zelt.ini" "$HOMEDIR/.config/sigap-ro/ZELT.INI"
mkdir -p "$WORK/saida"
set +e
run "$CLI" gerar --mes 01 --pasta "$WORK/saida" >"$WORK/gerar.log" 2>&1
status=$?
set -e
[ "$status" -le 1 ] || { cat "$WORK/gerar.log" >&2; fail "gerar com o Zelt.ini do usuário (saída $status)"; }
ls "$WORK/saida" | grep -qi '^empenho\.xml$' || fail "gerar não escreveu os arquivos"
[ -z "$(ls -A "$ROOT/usr/bin" | grep -v '^sigap-ro\(-cli\)\?$')" ] || fail "algo foi escrito ao lado do programa: $(ls -A "$ROOT/usr/bin")"
echo "pacote $(basename "$DEB") verificado"
