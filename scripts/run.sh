#!/usr/bin/env bash
# Builds Quelvara and starts it. Extra arguments go to the program
# (for example: --dashboard-page settings --dashboard-size 1200 800).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target quelvara
exec "$root/build/quelvara" "$@"
