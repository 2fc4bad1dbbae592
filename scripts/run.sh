#!/usr/bin/env bash
# Installs what is missing, builds, starts the sandbox server on loopback and
# opens the app against it. The sandbox account: 13800138000 / abc123.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# ZT_SANDBOX_PORT chooses the sandbox's port on 127.0.0.1 (18080 otherwise).
port="${ZT_SANDBOX_PORT:-18080}"
sandbox_log=$(mktemp)
sandbox_pid=""
runtime_dir=""
trap '[ -z "$sandbox_pid" ] || kill "$sandbox_pid" 2>/dev/null || true; rm -f "$sandbox_log"; [ -z "$runtime_dir" ] || rm -rf "$runtime_dir"' EXIT
source scripts/sandbox.sh
start_sandbox "$port" "$sandbox_log" || exit 1
# Qt warns at every start when the session has no runtime folder: give it a private one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime_dir=$(mktemp -d)
  export XDG_RUNTIME_DIR="$runtime_dir"
fi
export ZT_SERVICE_ROOT="http://127.0.0.1:$port/webservice/"
export ZT_SERVLET_ROOT="http://127.0.0.1:$port/servlet/"
# Without a desktop session there is no secret service, and the remembered
# user's digest would live for one run only: start a session bus with a
# keyring kept in the usual data folder, so sign-in is remembered across
# relaunches. ZT_KEYRING_PASSWORD unlocks it (a sandbox default otherwise).
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  export ZT_KEYRING_PASSWORD="${ZT_KEYRING_PASSWORD:-assessor-sandbox}"
  dbus-run-session -- bash -c '
    eval "$(printf "%s" "$ZT_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets)"
    export GNOME_KEYRING_CONTROL
    build/assessor "$@"' assessor "$@"
  exit
fi
build/assessor "$@"
