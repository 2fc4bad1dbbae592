# shellcheck shell=bash
# Sourced by scripts/run.sh and tools/screenshots.sh.
#
# start_sandbox PORT LOG [quiet]
#   Starts the sandbox (build/tools/sandbox/sandbox, or $ZT_SANDBOX_PROGRAM) on
#   127.0.0.1:PORT in the background, its output into LOG and, unless "quiet",
#   on the console too; sets sandbox_pid. Returns once it listens. When it
#   cannot (the port is taken by an earlier sandbox or another program), says
#   so and returns 1: the app must never open against whatever holds the port.
#   Once it listens, exports the app's addresses for it (sandbox_addresses).
#
# sandbox_addresses PORT
#   Exports every address setting whose compiled-in default names the sandbox
#   (CMakeLists.txt), pointed at 127.0.0.1:PORT, so none is left on the
#   default port.
sandbox_addresses() {
  local base="http://127.0.0.1:$1"
  export ZT_SERVICE_ROOT="$base/webservice/"
  export ZT_SERVLET_ROOT="$base/servlet/"
  export ZT_SHARE_REDIRECT_URL="$base/"
  export ZT_APP_STORE_PAGE="$base/store/assessor"
  export ZT_WORK_SIDE_STORE_PAGE="$base/store/work-side"
}

start_sandbox() {
  local port=$1 log=$2 quiet=${3:-}
  local program=${ZT_SANDBOX_PROGRAM:-build/tools/sandbox/sandbox}
  : >"$log"
  if [ "$quiet" = quiet ]; then
    "$program" --port "$port" >"$log" 2>&1 &
  else
    "$program" --port "$port" > >(tee -a "$log") 2>&1 &
  fi
  sandbox_pid=$!
  for _ in $(seq 100); do
    if grep -q "sandbox listening" "$log"; then
      sandbox_addresses "$port"
      return 0
    fi
    if ! kill -0 "$sandbox_pid" 2>/dev/null || grep -q "cannot listen" "$log"; then break; fi
    sleep 0.1
  done
  kill "$sandbox_pid" 2>/dev/null || true
  if grep -q "cannot listen" "$log"; then
    echo "The sandbox cannot listen on 127.0.0.1:$port: another program (an earlier sandbox?) holds the port." >&2
    echo "Stop that program, or choose a free port: ZT_SANDBOX_PORT=18081 $0" >&2
  else
    echo "The sandbox did not start on 127.0.0.1:$port; its output is in $log." >&2
  fi
  return 1
}
