#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build, once under
# AddressSanitizer + UndefinedBehaviorSanitizer, then each fuzzer for a bounded time.
# First it proves that scripts/install-deps.sh lists every package the build needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=${QUELVARA_JOBS:-$(nproc)}

echo "== the package list is complete"
"$root/scripts/check-deps.sh"
# The check itself must catch a package left out of the list (one no other listed package depends on).
log=$(mktemp)
if QUELVARA_DEPS_UNLISTED=libicu-dev "$root/scripts/check-deps.sh" 2>"$log" ||
   ! grep -q "missing from scripts/install-deps.sh: libicu-dev" "$log"; then
  cat "$log"
  echo "check-deps did not notice a package left out of the list"
  exit 1
fi
rm -f "$log"
export QT_QPA_PLATFORM=offscreen

echo "== build and test"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUELVARA_SANITIZE=ON -DQUELVARA_BUILD_BENCH=OFF
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUELVARA_FUZZ=ON -DQUELVARA_SANITIZE=ON -DQUELVARA_BUILD_UI=OFF
cmake --build "$root/build-fuzz" -j "$jobs"
seconds=${QUELVARA_FUZZ_SECONDS:-20}
# The fuzzers run side by side, each on a copy of its corpus: the stage takes about
# `seconds` in all, however many there are.
work=$(mktemp -d)
names=()
pids=()
for fuzzer in "$root"/build-fuzz/tests/fuzz/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  mkdir -p "$work/$name"
  if [ -d "$root/tests/fuzz/corpus/$name" ]; then
    cp -r "$root/tests/fuzz/corpus/$name/." "$work/$name/"
  fi
  echo "-- $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 "$work/$name" 2>"$work/$name.log" &
  names+=("$name")
  pids+=("$!")
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    tail -n 40 "$work/${names[$i]}.log"
    echo "${names[$i]} found a fault"
    failed=1
  fi
done
rm -rf "$work"
[ "$failed" -eq 0 ] || exit 1
echo "== all tests passed"
