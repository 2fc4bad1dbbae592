#!/usr/bin/env bash
# Configures and builds into ./build (ZT_JOBS parallel jobs, default every core),
# in batches of sources: a cold build takes about 40 % less time.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_UNITY=ON "$@"
cmake --build build --parallel "${ZT_JOBS:-$(nproc)}"
