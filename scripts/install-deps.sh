#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, and any further
# packages named as arguments (scripts/fuzz.sh: the compiler and libFuzzer's runtime).
# Does nothing when every package is already present.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libgtest-dev libgmock-dev
  xvfb xauth imagemagick poppler-utils fonts-dejavu-core fonts-dejavu-extra time libxml2-utils
  qt6-translations-l10n help2man desktop-file-utils dpkg-dev lintian appstream
  "$@"
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Instalando pacotes: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
