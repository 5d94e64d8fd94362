#!/usr/bin/env bash
# Builds the Debian package and checks it as an administrator meets it: its metadata and
# contents, the desktop entry, the manual pages, and the programs run from a throwaway root
# extracted from the package (nothing is installed on this machine).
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
  ./usr/share/doc/sigap-ro/copyright ./usr/share/doc/sigap-ro/Zelt.ini.exemplo; do
  printf '%s\n' "$contents" | grep -qx "$f" || fail "falta no pacote: $f"
done
for size in 16 22 24 32 48 64 128 256; do
  printf '%s\n' "$contents" | grep -qx "./usr/share/icons/hicolor/${size}x${size}/apps/sigap-ro.png" || fail "falta o ícone ${size}x${size}"
done
# Tests, benchmark, build tools and libraries stay out.
if printf '%s\n' "$contents" | grep -E 'test|bench|telas|icones|\.a$|/include/|/lib/' ; then
  fail "arquivos que não pertencem ao pacote"
fi

ROOT="$WORK/raiz"
dpkg-deb -x "$DEB" "$ROOT"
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
