#!/usr/bin/env bash
# The session bus that scripts/run.sh and scripts/in-own-home.sh start
# (dbus-run-session --dbus-daemon=scripts/bus-daemon.sh), its notices left
# out: a service activated, and, as root in a container, the fd limit it may
# not raise. Its errors still reach the console; what the programs on the bus
# write does not pass through here. The filter outlives an interrupt, to pass
# on what the bus says while the session ends; it ends with the bus.
exec dbus-daemon "$@" 2> >(
  trap '' INT TERM HUP
  # Holding none of the bus's other descriptors: dbus-run-session reads the
  # bus's address from one until it closes.
  for fd in /proc/self/fd/*; do
    fd=${fd##*/}
    [ "$fd" -le 2 ] || eval "exec $fd>&-"
  done
  exec grep -Ev --line-buffered '^dbus-daemon\[[0-9]+\]: \[session uid=[0-9]+ pid=[0-9]+\] (Activating service name=|Successfully activated service |org\.freedesktop\.DBus\.Error\.AccessDenied: Failed to set fd limit)' >&2
)
