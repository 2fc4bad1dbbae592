#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside a private D-Bus
# session with an unlocked keyring, so the credential store under test is real.
# The whole suite then runs a second time, in the same session, built with
# AddressSanitizer and UndefinedBehaviorSanitizer (libraries and tests only),
# and, when clang is there, the reply parsers are fuzzed for 60 s over the
# fixtures, when ZT_FULL=1 asks for both extra runs.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
scripts/install-deps.sh
scripts/build.sh
# The extra runs are asked for, not the default, until the sanitizer run is
# known clean on a fresh machine.
quick=1
[ "${ZT_FULL:-0}" = 1 ] && quick=0
if [ "$quick" != 1 ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_SANITIZE=ON -DZT_BUILD_TOOLS=OFF
  cmake --build build-sanitize --parallel
fi
keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT
export XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
ZT_QUICK=$quick ZT_LSAN_SUPPRESSIONS="$PWD/.ci/lsan.supp" dbus-run-session -- bash -c '
  set -euo pipefail
  eval "$(printf "test-keyring" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  ctest --test-dir build --output-on-failure --parallel "$(nproc)"
  if [ "$ZT_QUICK" != 1 ]; then
    echo "== the suite again, under ASan and UBSan"
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$ZT_LSAN_SUPPRESSIONS:print_suppressions=0 \
      ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)"
  fi
'
if [ "$quick" != 1 ] && command -v clang++ >/dev/null; then
  echo "== fuzzing the reply parsers for 60 s"
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_BUILD_TESTS=OFF
  cmake --build build-fuzz --parallel --target fuzz_parsers
  # libFuzzer adds what it finds to its corpus folder: a copy, not the fixtures.
  corpus=$(mktemp -d)
  trap 'rm -rf "$keyring_home" "$corpus"' EXIT
  cp tests/fixtures/*.json "$corpus"/
  build-fuzz/tools/fuzz/fuzz_parsers -max_total_time=60 -print_final_stats=1 "$corpus"
fi
echo "scripts/test.sh: $((SECONDS - started)) s"
