#!/usr/bin/env bash
# Runs a command as the test command runs the tests: inside a private D-Bus
# session with an unlocked keyring (the credential store under test is real)
# and with a home of its own that must stay empty.
#   usage: scripts/in-own-home.sh COMMAND [ARG...]
# HOME and the XDG config, cache, data and state folders point into a fresh
# folder; the bus and the keyring keep their files beside it (the runtime
# folder, the keyring's data), and TMPDIR is a fresh folder too. The run
# fails when the command fails, when anything was written into that home, or
# when anything was left in that temporary folder; what the session still
# runs is ended, and both folders are removed. The user's home is not looked
# at: what else runs meanwhile (a shell, a browser, an editor) writes there
# as it likes.
set -euo pipefail

if [ "${1:-}" = --in-session ]; then
  shift
  eval "$(printf "test-keyring" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  # The daemon answers --unlock before it owns its name on the bus.
  if ! gdbus wait --session --timeout 60 org.freedesktop.secrets; then
    echo "scripts/in-own-home.sh: the keyring did not come up on the test session's bus" >&2
    exit 1
  fi
  # The keyring has its data; what the command writes there is in the home.
  XDG_DATA_HOME=$HOME/.local/share exec "$@"
fi

# The processes started in the session (the keyring, whatever the bus
# started) carry its runtime folder; the keyring can miss the session's end.
session_processes() {
  grep -lzxF "XDG_RUNTIME_DIR=$run/session" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
end_session() {
  local lingering
  lingering=$(session_processes)
  [ -n "$lingering" ] || return 0
  kill $lingering 2>/dev/null || true
  for _ in $(seq 100); do
    [ -n "$(session_processes)" ] || break
    sleep 0.1
  done
}

self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
run=$(mktemp -d "${TMPDIR:-/tmp}/assessor-test-run-XXXXXX")
trap 'end_session; rm -rf "$run"' EXIT
home=$run/home
mkdir -p "$home" "$run/session" "$run/keyring" "$run/tmp"
chmod 700 "$run/session"
status=0
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state \
  XDG_DATA_HOME=$run/keyring XDG_RUNTIME_DIR=$run/session TMPDIR=$run/tmp \
  dbus-run-session -- "$self" --in-session "$@" || status=$?
end_session
written=$(find "$home" -mindepth 1 2>/dev/null | head -n 20 || true)
if [ -n "$written" ]; then
  echo "scripts/in-own-home.sh: the tests wrote into the home they were given ($home):"
  echo "$written"
  status=1
fi
left=$(find "$run/tmp" -mindepth 1 2>/dev/null | head -n 20 || true)
if [ -n "$left" ]; then
  echo "scripts/in-own-home.sh: the tests left files in the temporary folder they were given ($run/tmp):"
  echo "$left"
  status=1
fi
exit $status
