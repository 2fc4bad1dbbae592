#!/usr/bin/env bash
# Runs a command as the test command runs the tests: inside a private D-Bus
# session with an unlocked keyring (the credential store under test is real)
# and with a home of its own that must stay empty.
#   usage: scripts/in-own-home.sh COMMAND [ARG...]
# HOME and the XDG config, cache, data and state folders point into a fresh
# folder; the keyring keeps its data beside it, and TMPDIR is a fresh folder
# too. The session's runtime folder (the bus's and the keyring's sockets) is
# there as well when its path is short enough for a socket's; otherwise a
# fresh one in the caller's runtime folder or in /tmp. The run fails when the
# command fails, when anything was written into that home, or when anything
# was left in that temporary folder; what the session still runs is ended
# (SIGTERM, then SIGKILL), and every folder is removed, also when the run is
# interrupted. The user's home is not looked at: what else runs meanwhile (a
# shell, a browser, an editor) writes there as it likes.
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

# A socket's path has at most 107 bytes; the longest names made in the
# runtime folder (keyring/control, the bus's dbus-XXXXXXXXXX, the app's
# assessor-push) need 16 of them: 32 are kept for such names.
runtime_max=75
bytes() { printf %s "$1" | wc -c; }
# The session runs in a session (setsid) of its own: what it started is found
# by that, or, having left it (the keyring does), by the runtime folder it
# carries. Zombies are past harm.
session_processes() {
  local stat line stats=(/proc/[0-9]*/stat)
  for stat in "${stats[@]}"; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    # Past the command's name: state, parent, group, session, ...
    # shellcheck disable=SC2086
    set -- ${line##*) }
    if [ "$4" = "$sid" ] && [ "$1" != Z ]; then echo "${line%% *}"; fi
  done
  grep -lzxF "XDG_RUNTIME_DIR=$runtime" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
# Waits up to $1 seconds for the session's processes to end.
session_ended() {
  local until=$((SECONDS + $1))
  while [ -n "$(session_processes)" ]; do
    [ $SECONDS -lt "$until" ] || return 1
    sleep 0.2
  done
}
# SIGTERM, 10 s of grace, then SIGKILL for what is still there.
end_session() {
  [ -n "$sid" ] || return 0
  # shellcheck disable=SC2046
  kill -s TERM $(session_processes | sort -u) 2>/dev/null || true
  session_ended 10 && return 0
  # shellcheck disable=SC2046
  kill -s KILL $(session_processes | sort -u) 2>/dev/null || true
  session_ended 10 || true
}
# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
  end_session
  rm -rf "$run"
  [ -z "$runtime" ] || rm -rf "$runtime"
}

self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
sid=""
runtime=""
run=$(mktemp -d "${TMPDIR:-/tmp}/assessor-test-run-XXXXXX")
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
home=$run/home
mkdir -p "$home" "$run/keyring" "$run/tmp"
if [ "$(bytes "$run")" -le $((runtime_max - 8)) ]; then
  runtime=$run/session
  mkdir -m 700 "$runtime"
else
  # A long TMPDIR: the caller's runtime folder (private to the user), or /tmp.
  for base in "${XDG_RUNTIME_DIR:-}" /tmp; do
    if [ -n "$base" ] && [ -d "$base" ] && [ -w "$base" ] && [ $(($(bytes "$base") + 21)) -le $runtime_max ]; then
      runtime=$(mktemp -d "$base/assessor-test-XXXXXX") && break
    fi
  done
  if [ -z "$runtime" ]; then
    echo "scripts/in-own-home.sh: no folder for the session's sockets: a socket's path has at most 107 bytes," \
      "and TMPDIR ($TMPDIR, $(bytes "$TMPDIR") bytes) leaves too few; nor can one be made in" \
      "${XDG_RUNTIME_DIR:+$XDG_RUNTIME_DIR or }/tmp. Set TMPDIR to a shorter folder." >&2
    exit 1
  fi
  echo "scripts/in-own-home.sh: TMPDIR leaves too little room for the session's sockets;" \
    "they are in $runtime, removed afterwards" >&2
fi
# The bus listens in the runtime folder, not in /tmp as the stock session bus does.
cat >"$run/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$runtime</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
status=0
# In the background, so that an interrupt ends the session at once; the
# input and the handling of ^C and ^\ stay as in the foreground.
{ exec 3<&0; } 2>/dev/null || exec 3</dev/null
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state \
  XDG_DATA_HOME=$run/keyring XDG_RUNTIME_DIR=$runtime TMPDIR=$run/tmp \
  setsid -w env --default-signal=INT,QUIT dbus-run-session --config-file="$run/bus.conf" -- "$self" --in-session "$@" <&3 3<&- &
sid=$!
exec 3<&-
wait "$sid" || status=$?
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
