#!/usr/bin/env bash
# Configures and builds into ./build (ZT_JOBS parallel jobs, default every core),
# in batches of sources: a cold build takes about 40 % less time. ZT_TARGETS
# names the targets to build (space-separated; every target otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
# Qt's Gui package looks for XKB (xkbcommon) for its private parts, which
# nothing here uses: not looking spares every configure its "Could NOT find XKB".
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_UNITY=ON -DCMAKE_DISABLE_FIND_PACKAGE_XKB=ON "$@"
targets=()
for target in ${ZT_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build build --parallel "${ZT_JOBS:-$(nproc)}" "${targets[@]}"
