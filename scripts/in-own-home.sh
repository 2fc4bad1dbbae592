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
# (SIGTERM, then SIGKILL after 10 s of grace), and every folder is removed,
# also when the run is interrupted. Once that has begun, a further interrupt
# only cuts the grace short. Where the machine allows it (as root, or with
# user namespaces) the session runs in a PID namespace of its own, so that
# even a process that left the session and cleared its environment ends with
# it. The user's home is not looked at: what else runs meanwhile (a shell, a
# browser, an editor) writes there as it likes.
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
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
grace=10
# Where the session runs: "namespace" (a PID namespace under the process
# $holder), "session" (a session $sid of its own, the fallback) or, inside
# the namespace as its first process, "init".
mode=""
holder=""
sid=""
runtime=""
hurry=0
fields=()
name=""
procs=()
phase=run
declare -A ended=() killed=()

# What INT, TERM and HUP do: while the session runs, each ends the run (and
# so starts the cleanup); while the cleanup ends the session, one cuts the
# grace short; while it removes the folders, nothing.
set_traps() {
  case $phase in
    run)
      trap 'interrupted INT 130' INT
      trap 'interrupted TERM 143' TERM
      trap 'interrupted HUP 129' HUP
      ;;
    ending) trap 'hurry=1' INT TERM HUP ;;
    removing) trap '' INT TERM HUP ;;
  esac
}

# Reads the name of process $1 into `name`, and its state, parent, group and
# session into `fields` (from /proc, as this process sees it); false when it
# is gone.
read_stat() {
  local line
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
  name=${line#*(}
  name=${name%)*}
  # Past the name, which may hold anything.
  # shellcheck disable=SC2206
  fields=(${line##*) })
}
# True while unshare runs, the namespace's holder. Bash reaps it when it
# ends, and then its number may name any other process.
holder_runs() {
  [ -n "$holder" ] && read_stat "$holder" && [ "${fields[0]}" != Z ] && [ "${fields[1]}" = $$ ] \
    && { [ "$name" = unshare ] || [ "$name" = env ]; }
}
# Lists the session's processes into `procs`; zombies are past harm. Starts
# no process in a namespace, so that an interrupt meanwhile ends nothing
# half done. In a session of its own, what left it (the keyring does) is
# found by the runtime folder it carries, unless it cleared its environment
# too; a PID namespace holds both.
session_processes() {
  local stat pid found
  procs=()
  if [ "$mode" = namespace ]; then
    holder_runs || return 0
    # Until unshare has made the namespace, only unshare itself.
    if [ "/proc/$holder/ns/pid_for_children" -ef /proc/$$/ns/pid ]; then
      procs=("$holder")
      return 0
    fi
  fi
  for stat in /proc/[0-9]*/stat; do
    pid=${stat#/proc/}
    pid=${pid%/stat}
    if ! read_stat "$pid" || [ "${fields[0]}" = Z ]; then continue; fi
    case $mode in
      # All but itself and what it runs meanwhile (its own group).
      init) [ "${fields[2]}" = "$own_group" ] || procs+=("$pid") ;;
      # All but its first process, which ends last, once alone.
      namespace)
        if [ "${fields[1]}" != "$holder" ] && [ "/proc/$pid/ns/pid" -ef "/proc/$holder/ns/pid_for_children" ]; then
          procs+=("$pid")
        fi
        ;;
      session) [ "${fields[3]}" != "$sid" ] || procs+=("$pid") ;;
    esac
  done
  if [ "$mode" = session ]; then
    # Not to be cut short: an interrupt meanwhile goes unheeded.
    trap '' INT TERM HUP
    mapfile -t found < <(grep -lzxF "XDG_RUNTIME_DIR=$runtime" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3)
    procs+=("${found[@]}")
    set_traps
  fi
}
# True once nothing of the session runs. A namespace has ended when its
# first process has, which leaves last.
session_over() {
  if [ "$mode" = namespace ]; then
    if holder_runs; then return 1; fi
  else
    session_processes
    [ ${#procs[@]} = 0 ]
  fi
}
# Waits a moment, on a pipe that never has anything to read: no process to
# start, and a signal that has a trap ends it at once.
pause_fd=""
pause() {
  [ -n "$pause_fd" ] || exec {pause_fd}<> <(:)
  read -rt 0.2 -u "$pause_fd" || true
}
# Waits up to $1 seconds for the session to be over; with $2, not past a
# second interrupt.
session_ended() {
  local until=$((SECONDS + $1))
  until session_over; do
    [ $SECONDS -lt "$until" ] || return 1
    [ -z "${2:-}" ] || [ "$hurry" = 0 ] || return 1
    pause
  done
}
# SIGTERM, up to 10 s of grace, then SIGKILL for what is still there; notes
# which processes got which.
end_session() {
  local pid
  [ -n "$mode" ] || return 0
  session_over && return 0
  session_processes
  for pid in "${procs[@]}"; do ended[$pid]=1; done
  [ ${#procs[@]} = 0 ] || kill -s TERM "${procs[@]}" 2>/dev/null || true
  session_ended "$grace" heed-interrupts && return 0
  session_processes
  for pid in "${procs[@]}"; do killed[$pid]=1; done
  # The namespace's first process takes the rest with it.
  if [ "$mode" = namespace ] && holder_runs; then procs+=("$holder"); fi
  [ ${#procs[@]} = 0 ] || kill -s KILL "${procs[@]}" 2>/dev/null || true
  session_ended 10 || true
}

if [ "${1:-}" = --session-init ]; then
  # The first process of the session's PID namespace, with a /proc of its
  # own; the signals the caller heeds are ignored here. Runs the session and
  # tells the caller (on descriptor 4) how it ended; the caller then ends
  # what the session left. The kernel ends with SIGKILL whatever the
  # namespace holds when this process leaves, so it stays until alone.
  shift
  bus_config=$1
  shift
  trap '' PIPE
  read_stat $$
  own_group=${fields[2]}
  status=0
  # In the background only so that bash keeps its note on how it ended (a
  # signal's name) to itself.
  { exec 3<&0; } 2>/dev/null || exec 3</dev/null
  setsid env --default-signal=INT,QUIT,TERM,HUP dbus-run-session --config-file="$bus_config" \
    --dbus-daemon="$(dirname "$self")/bus-daemon.sh" -- "$self" --in-session "$@" <&3 3<&- 4>&- &
  exec 3<&-
  wait $! 2>/dev/null || status=$?
  echo "$status" >&4 || true
  exec 4>&-
  mode=init
  until session_over; do pause; done
  exit 0
fi

# shellcheck disable=SC2317 # run by the traps
interrupted() {
  trap '' INT TERM HUP
  signal=$1
  exit "$2"
}
# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
  local folder err removed=() kept=() note
  set +e
  # Nothing ends the cleanup: a further interrupt only cuts the grace short.
  phase=ending
  set_traps
  # Bash's own notes on the processes ended (Killed, Terminated) are no news.
  exec {err}>&2 2>/dev/null
  if [ -z "$holder$sid" ]; then
    case $mode in namespace) holder=$! ;; session) sid=$! ;; esac
  fi
  end_session
  phase=removing
  set_traps
  for folder in "$run" "$runtime"; do
    if [ -z "$folder" ] || [ ! -e "$folder" ]; then continue; fi
    rm -rf "$folder"
    if [ -e "$folder" ]; then kept+=("$folder"); else removed+=("$folder"); fi
  done
  [ -n "$signal" ] || return 0
  # One line on what was done; unshare, the namespace's holder, is no news.
  [ -z "$holder" ] || unset "ended[$holder]" "killed[$holder]"
  if [ ${#ended[@]} = 0 ]; then
    note="nothing of the test session was running"
  else
    note="ended the test session's ${#ended[@]} processes (SIGTERM"
    if [ ${#killed[@]} != 0 ]; then
      note="$note; SIGKILL for ${#killed[@]} of them $([ "$hurry" = 1 ] && echo "at a second interrupt" || echo "after $grace s")"
    fi
    note="$note)"
  fi
  echo "scripts/in-own-home.sh: interrupted (SIG$signal); $note; removed ${removed[*]:-nothing}${kept:+; could not remove ${kept[*]}}" >&"$err"
}

signal=""
run=$(mktemp -d "${TMPDIR:-/tmp}/assessor-test-run-XXXXXX")
trap cleanup EXIT
set_traps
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
status=""
# A PID namespace where the machine allows it: as root, or else in a user
# namespace of the user's own (the same user inside). Not in a container
# that forbids both.
namespace=()
for try in "unshare" "unshare --map-current-user"; do
  # shellcheck disable=SC2206
  namespace=($try --pid --fork --mount-proc --kill-child --)
  if "${namespace[@]}" true 2>/dev/null; then break; fi
  namespace=()
done
# In the background, so that an interrupt ends the session at once; the
# input and the handling of ^C and ^\ stay as in the foreground.
{ exec 3<&0; } 2>/dev/null || exec 3</dev/null
session_env=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
  XDG_STATE_HOME="$home/.local/state" XDG_DATA_HOME="$run/keyring" XDG_RUNTIME_DIR="$runtime" TMPDIR="$run/tmp")
# The mode first: an interrupt right after the start finds the session by $!.
if ((${#namespace[@]})); then
  mode=namespace
  # unshare ignores the interrupts: it goes (and takes the namespace with it)
  # when this script sends it SIGKILL, or once the namespace has ended. The
  # session's status comes back through a pipe, read here until it has come
  # or no one is left to send it.
  exec {stdout}>&1
  exec {report}< <(exec env --ignore-signal=INT,TERM,HUP "${session_env[@]}" "${namespace[@]}" \
    "$self" --session-init "$run/bus.conf" "$@" <&3 4>&1 >&"$stdout" 3<&- {stdout}>&-)
  holder=$!
  exec 3<&- {stdout}>&-
  read -r -u "$report" status || true
  exec {report}<&-
  [ -n "$status" ] || status=1
else
  mode=session
  setsid -w env --default-signal=INT,QUIT,TERM,HUP "${session_env[@]}" dbus-run-session \
    --config-file="$run/bus.conf" --dbus-daemon="$(dirname "$self")/bus-daemon.sh" -- "$self" --in-session "$@" <&3 3<&- &
  sid=$!
  exec 3<&-
  status=0
  wait "$sid" || status=$?
fi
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
exit "$status"
