#!/usr/bin/env bash
# Runs the server-mode tests against a Firebird server of our own on loopback:
# creates the program's database user, starts /usr/sbin/firebird as user firebird, runs
# sigap_server_tests and stops that server again (only the process started here).
# Usage: tests/server/run.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=$(realpath "${1:-build}")
SUITE="$BUILD_DIR/bin/sigap_server_tests"
if [ ! -x "$SUITE" ]; then
  echo "run.sh: $SUITE não encontrado (compile antes)." >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  exec sudo bash "$0" "$BUILD_DIR"
fi

FB_USER=QVRZELT8
FB_PASSWORD=kobu
SERVER=/usr/sbin/firebird
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
[ -f "$SECURITY_DB" ] || SECURITY_DB=security.db

port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

WORK=$(mktemp -d /tmp/sigap-server.XXXXXX)
chmod 0755 "$WORK"
DATA="$WORK/dados"
install -d -o firebird -g firebird -m 0777 "$DATA"
FB_PID=""

cleanup() {
  local status=$?
  if [ -n "$FB_PID" ] && kill -0 "$FB_PID" 2>/dev/null; then
    kill -TERM "$FB_PID" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$FB_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$FB_PID" 2>/dev/null || true
    wait "$FB_PID" 2>/dev/null || true
  fi
  if [ "$status" -ne 0 ] && [ -s "$WORK/server.log" ]; then
    echo "--- saída do servidor Firebird ---" >&2
    cat "$WORK/server.log" >&2
  fi
  rm -rf "$WORK"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server started here keeps its lock files in a folder of its own: the shared default
# (/tmp/firebird) is every system user's, and its owner and mode stay as they are.
SERVER_LOCK="$WORK/lock"
install -d -o firebird -g firebird -m 0700 "$SERVER_LOCK"

if port_open; then
  # A server is already listening (a system service): leave it alone and use it, if the
  # program's user can log in to it.
  echo "Servidor Firebird já ativo em 127.0.0.1:3050; usando-o." >&2
else
  # Users go into the security database before the server starts (it locks that file).
  (cd / && runuser -u firebird -- env FIREBIRD_LOCK="$SERVER_LOCK" isql-fb -q -user SYSDBA "$SECURITY_DB") \
    >"$WORK/users.log" 2>&1 <<SQL || { cat "$WORK/users.log" >&2; exit 1; }
CREATE OR ALTER USER $FB_USER PASSWORD '$FB_PASSWORD';
GRANT CREATE DATABASE TO USER $FB_USER;
COMMIT;
SQL
  # Debian's firebird.conf binds the server to localhost; no -p (it would listen everywhere).
  (cd / && exec setpriv --reuid=firebird --regid=firebird --init-groups env FIREBIRD_LOCK="$SERVER_LOCK" "$SERVER") \
    >"$WORK/server.log" 2>&1 &
  FB_PID=$!
  for _ in $(seq 150); do
    port_open && break
    kill -0 "$FB_PID" 2>/dev/null || { echo "run.sh: o servidor Firebird terminou ao iniciar." >&2; exit 1; }
    sleep 0.1
  done
  port_open || { echo "run.sh: o servidor Firebird não abriu a porta 3050." >&2; exit 1; }
fi

# The program's user can log in and create databases.
PROBE="localhost:$DATA/probe.fdb"
if ! FIREBIRD_LOCK="$SERVER_LOCK" isql-fb -q >"$WORK/probe.log" 2>&1 <<SQL; then
SET BAIL ON;
CREATE DATABASE '$PROBE' USER '$FB_USER' PASSWORD '$FB_PASSWORD';
SELECT 1 FROM RDB\$DATABASE;
DROP DATABASE;
SQL
  echo "run.sh: o usuário $FB_USER não consegue criar bancos no servidor:" >&2
  cat "$WORK/probe.log" >&2
  exit 1
fi
if grep -q -i "error\|unavailable\|failed" "$WORK/probe.log"; then
  echo "run.sh: verificação do servidor falhou:" >&2
  cat "$WORK/probe.log" >&2
  exit 1
fi

# The test that stops the server runs alone, last, and only against a server started here.
set +e
SIGAP_SERVER_DATA="$DATA" "$SUITE" --gtest_filter='-*ServerStopped*'
status=$?
if [ "$status" -eq 0 ]; then
  SIGAP_SERVER_DATA="$DATA" SIGAP_SERVER_PID="$FB_PID" "$SUITE" --gtest_filter='*ServerStopped*'
  status=$?
fi
set -e
exit "$status"
