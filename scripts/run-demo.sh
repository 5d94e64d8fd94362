#!/usr/bin/env bash
# Runs the program on the demo municipality: creates the demo installation the first time,
# points the program's own Zelt.ini at it (unless one is already there) and generates the
# SIGAP files of December, then opens the desktop program when there is a screen.
# Usage: scripts/run-demo.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=$(cd "${1:-build}" && pwd)
CLI="$BUILD_DIR/bin/sigap-ro-cli"
DEMO="$BUILD_DIR/demo"

if [ ! -x "$CLI" ]; then
  echo "Programa não encontrado: $CLI (execute \"make build\" antes)." >&2
  exit 1
fi

if [ ! -f "$DEMO/base/ARQ2026/ZELT2026.FDB" ]; then
  echo "Criando a instalação de demonstração em $DEMO"
  "$CLI" demo "$DEMO" --escala 1
  echo
fi

# The program reads Zelt.ini beside its executable (the name in any case).
if ! find "$BUILD_DIR/bin" -maxdepth 1 -iname 'zelt.ini' | grep -q .; then
  cp "$DEMO/Zelt.ini" "$BUILD_DIR/bin/Zelt.ini"
  echo "Configuração do programa: $BUILD_DIR/bin/Zelt.ini (instalação de demonstração)"
fi

if "$CLI" --help | grep -q '^  gerar '; then
  mkdir -p "$DEMO/saida"
  status=0
  "$CLI" gerar --mes 12 --pasta "$DEMO/saida" --ini "$DEMO/Zelt.ini" || status=$?
  # 1: the files were generated and the log names the defects (the demo has a few on purpose)
  if [ "$status" -gt 1 ]; then
    exit "$status"
  fi
  echo
  echo "Arquivos gerados em $DEMO/saida"
  echo "Log de erros: $CLI log --ini $DEMO/Zelt.ini"
else
  "$CLI" demo "$DEMO" --resumo
fi

# Then the desktop program on the demo, when there is a screen to show it on.
APP="$BUILD_DIR/bin/sigap-ro"
if [ -x "$APP" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "Abrindo o programa: $APP"
  exec "$APP"
elif [ -x "$APP" ]; then
  echo
  echo "Sem tela disponível: abra o programa com $APP"
fi
