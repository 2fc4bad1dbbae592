#!/usr/bin/env bash
# Installs what is missing, builds, starts the sandbox server on loopback and
# opens the app against it. The sandbox account: 13800138000 / abc123.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
port="${ZT_SANDBOX_PORT:-18080}"
build/tools/sandbox/sandbox --port "$port" &
sandbox_pid=$!
trap 'kill "$sandbox_pid" 2>/dev/null || true' EXIT
export ZT_SERVICE_ROOT="http://127.0.0.1:$port/webservice/"
export ZT_SERVLET_ROOT="http://127.0.0.1:$port/servlet/"
build/assessor "$@"
