#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside a private D-Bus
# session with an unlocked keyring, so the credential store under test is real.
# Then, by default, two more runs:
# - the whole suite again, in the same session, built into build-sanitize
#   with AddressSanitizer and UndefinedBehaviorSanitizer (libraries and test
#   executables only); any finding or leak stops it and fails the script;
# - when clang is there, the reply parsers fuzzed for 60 s over the fixtures.
# The test runs and the fuzzing have a home and a temporary folder of their
# own (scripts/in-own-home.sh): a run that writes into that home or leaves
# anything in that folder fails. The user's home is left out of it.
# ZT_QUICK=1 skips both extra runs. ZT_JOBS caps the build and test
# parallelism (default: every core; CI has the machine to itself).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
step=$SECONDS
lap() {
  echo "== $1: $((SECONDS - step)) s"
  step=$SECONDS
}
jobs=${ZT_JOBS:-$(nproc)}
quick=${ZT_QUICK:-0}
scripts/install-deps.sh
lap "packages"
# Every target: the tests need them all, whatever the caller exported.
ZT_TARGETS='' ZT_JOBS=$jobs scripts/build.sh
lap "build"
if [ "$quick" != 1 ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_SANITIZE=ON -DZT_BUILD_TOOLS=OFF -DZT_UNITY=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_XKB=ON
  cmake --build build-sanitize --parallel "$jobs"
  lap "sanitizer build"
fi
fuzz=0
if [ "$quick" != 1 ] && command -v clang++ >/dev/null; then
  fuzz=1
  # -O1 -g1, as libFuzzer suggests: quicker to build than -O2 -g, as quick to run.
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_BUILD_TESTS=OFF -DZT_UNITY=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_XKB=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
  cmake --build build-fuzz --parallel "$jobs" --target fuzz_parsers fuzz_seed
  lap "fuzz build"
fi
# The builds above ran in the user's home (the compiler cache is kept);
# what runs test code runs in a home of its own that must stay empty.
# An interrupt reaches that run too, which ends its session and removes its
# folders first: this script leaves after it (bash runs a trap once the
# command in the foreground has ended).
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# shellcheck disable=SC2016 # expanded in the test session
ZT_QUICK=$quick ZT_FUZZ=$fuzz ZT_JOBS=$jobs ZT_LSAN_SUPPRESSIONS="$PWD/.ci/lsan.supp" scripts/in-own-home.sh bash -c '
  set -euo pipefail
  step=$SECONDS
  ctest --test-dir build --output-on-failure --parallel "$ZT_JOBS"
  echo "== tests: $((SECONDS - step)) s"
  if [ "$ZT_QUICK" != 1 ]; then
    step=$SECONDS
    echo "== the suite again, under ASan and UBSan"
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$ZT_LSAN_SUPPRESSIONS:print_suppressions=0 \
      ctest --test-dir build-sanitize --output-on-failure --parallel "$ZT_JOBS"
    echo "== sanitizer tests: $((SECONDS - step)) s"
  fi
  if [ "$ZT_FUZZ" = 1 ]; then
    step=$SECONDS
    echo "== fuzzing the reply parsers for 60 s"
    # libFuzzer adds what it finds to its corpus folder: not the fixtures
    # themselves but each behind the byte of its request types.
    corpus=$(mktemp -d)
    trap "rm -rf \"$corpus\"" EXIT
    build-fuzz/tools/fuzz/fuzz_seed tests/fixtures "$corpus"
    build-fuzz/tools/fuzz/fuzz_parsers -max_total_time=60 -print_final_stats=1 "$corpus"
    echo "== fuzzing: $((SECONDS - step)) s"
  fi
'
echo "scripts/test.sh: $((SECONDS - started)) s"
