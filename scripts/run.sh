#!/usr/bin/env bash
# Installs what is missing, builds what it runs (the app, the sandbox and
# push-send; scripts/test.sh builds everything), starts the sandbox server on
# loopback and opens the app against it. The sandbox account: 13800138000 / abc123.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
ZT_TARGETS="assessor sandbox push-send" scripts/build.sh
# ZT_SANDBOX_PORT chooses the sandbox's port on 127.0.0.1 (18080 otherwise);
# start_sandbox points every address the app is given at it.
port="${ZT_SANDBOX_PORT:-18080}"
# The sandbox's lines (a request each) go to a log of their own, kept after
# the run, so the console carries the app's warnings and errors only. The new
# sandbox logs into a file of its own until it listens; only then is the log
# of the run before moved aside (.1) and the new one put in its place, so a
# run that finds the port taken leaves both as they were (the other run's
# sandbox may still be writing its log).
sandbox_log="$PWD/build/sandbox-$port.log"
sandbox_pid=""
runtime_dir=""
attempt=""
trap '[ -z "$sandbox_pid" ] || kill "$sandbox_pid" 2>/dev/null || true; [ -z "$runtime_dir" ] || rm -rf "$runtime_dir"
  [ -z "$attempt" ] || rm -f "$attempt"' EXIT
source scripts/sandbox.sh
attempt=$(mktemp "$sandbox_log.new-XXXXXX")
if ! start_sandbox "$port" "$attempt" quiet; then
  # Kept when start_sandbox named it for the sandbox's own output.
  grep -q "cannot listen" "$attempt" || attempt=""
  exit 1
fi
[ ! -s "$sandbox_log" ] || mv -f "$sandbox_log" "$sandbox_log.1"
mv -f "$attempt" "$sandbox_log"
attempt=""
# Where it listens and the demo account, then where the rest goes.
grep -E '^(sandbox listening on|demo account) ' "$sandbox_log" || true
echo "The sandbox's requests are logged in $sandbox_log"
# Qt warns at every start when the session has no runtime folder: give it a private one.
# A socket's path has at most 107 bytes: a long TMPDIR leaves no room for the
# app's push socket there.
fits_socket() { [ "$(printf %s "$1" | wc -c)" -le 107 ]; }
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime_dir=$(mktemp -d)
  if ! fits_socket "$runtime_dir/assessor-push"; then
    rmdir "$runtime_dir"
    runtime_dir=$(mktemp -d /tmp/tmp.XXXXXXXXXX)
  fi
  export XDG_RUNTIME_DIR="$runtime_dir"
  # push-send, run from a terminal without a runtime folder either, looks for
  # the app in the one Qt falls back to: the app listens there, once that
  # folder is sure to be the user's own and private.
  if [ -z "${ZT_PUSH_SOCKET:-}" ]; then
    push_dir="${TMPDIR:-/tmp}/runtime-$(id -un 2>/dev/null || id -u)"
    if fits_socket "$push_dir/assessor-push"; then
      (umask 077 && mkdir -p "$push_dir") 2>/dev/null || true
    fi
    if fits_socket "$push_dir/assessor-push" && [ -d "$push_dir" ] && [ ! -L "$push_dir" ] && [ -O "$push_dir" ] \
      && chmod 700 "$push_dir" 2>/dev/null; then
      export ZT_PUSH_SOCKET="$push_dir/assessor-push"
    else
      export ZT_PUSH_SOCKET="$runtime_dir/assessor-push"
      echo "To send the app a push: build/tools/push-send/push-send --socket $ZT_PUSH_SOCKET"
    fi
  fi
fi
# Without a desktop session there is no secret service, and the remembered
# user's digest would live for one run only: start a session bus with a
# keyring kept in the usual data folder, so sign-in is remembered across
# relaunches. ZT_KEYRING_PASSWORD unlocks it (a sandbox default otherwise).
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  export ZT_KEYRING_PASSWORD="${ZT_KEYRING_PASSWORD:-assessor-sandbox}"
  # That bus's own notices are no news to the user (scripts/bus-daemon.sh);
  # its errors and all the app writes still reach the console.
  status=0
  # shellcheck disable=SC2016 # expanded in the session
  dbus-run-session --dbus-daemon="$PWD/scripts/bus-daemon.sh" -- bash -c '
    eval "$(printf "%s" "$ZT_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets)"
    export GNOME_KEYRING_CONTROL
    build/assessor "$@"' assessor "$@" || status=$?
  exit "$status"
fi
build/assessor "$@"
