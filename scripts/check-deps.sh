#!/usr/bin/env bash
# Proves that the package list of install-deps.sh is complete, so that a step missing from it
# cannot pass here (where the package happens to be installed) and fail on a fresh machine.
# Configures the project once in a scratch folder; fails when the configure fails or reports a
# package it could not find, and when a system file the configure read or the link uses belongs
# to a Debian package that is neither listed nor a dependency of a listed one (recommended
# packages do not count: install-deps.sh installs without them). Names each missing package.
# QUELVARA_DEPS_UNLISTED="package ..." leaves packages out of the list, to test this check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

mapfile -t listed < <("$root/scripts/install-deps.sh" --list)
for unlisted in ${QUELVARA_DEPS_UNLISTED:-}; do
  for i in "${!listed[@]}"; do
    [ "${listed[$i]}" = "$unlisted" ] && unset 'listed[i]'
  done
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! cmake -S "$root" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >"$scratch/configure.log" 2>&1; then
  tail -n 30 "$scratch/configure.log"
  echo "check-deps: the configure failed; a package is missing from scripts/install-deps.sh" >&2
  exit 1
fi
if grep -q "Could NOT find" "$scratch/configure.log"; then
  grep "Could NOT find" "$scratch/configure.log" >&2
  echo "check-deps: the configure could not find the packages above; add them to scripts/install-deps.sh" >&2
  exit 1
fi

# Every system file CMake read (the inputs of its re-run rule), every library the link uses and
# every tool the tests run.
ninja_file="$scratch/build/build.ninja"
{
  grep '^build build.ninja: RERUN_CMAKE' "$ninja_file" | tr ' ' '\n' | grep '^/' || true
  grep -h 'LINK_LIBRARIES = ' "$ninja_file" | tr ' ' '\n' | grep '^/' || true
  grep -h 'LINK_LIBRARIES = ' "$ninja_file" | tr ' ' '\n' | sed -n 's/^-l\(.*\)/\1/p' | sort -u |
    while read -r name; do
      # The shared library, else the static one (glibc's libdl is a static stub).
      for file in "lib$name.so" "lib$name.a"; do
        found=$("${CXX:-c++}" -print-file-name="$file")
        if [ "$found" != "$file" ]; then realpath -s "$found"; break; fi
      done
    done
  # The tools the project's own find_program calls found for its tests.
  sed -n 's/^QUELVARA_[A-Z_]*:FILEPATH=\(\/.*\)/\1/p' "$scratch/build/CMakeCache.txt"
} | grep -v "^$root/" | grep -v "^$scratch/" | sort -u >"$scratch/files"

# The packages a fresh machine has after install-deps.sh: the listed ones and what they depend on.
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${listed[@]}" 2>/dev/null | grep -v '^ ' | tr -d '<>' | sort -u >"$scratch/present"

# One dpkg query for all files ("package[:arch][, …]: /path" per owned path).
dpkg -S $(cat "$scratch/files") 2>/dev/null >"$scratch/owners" || true
missing=()
unowned=()
while read -r file; do
  owners=$(grep -F ": $file" "$scratch/owners" | grep -- "$file\$" | head -n 1 | sed 's/: \/.*//' |
    tr ',' '\n' | sed 's/^ *//; s/:.*//' || true)
  if [ -z "$owners" ]; then
    resolved=$(readlink -f "$file")
    owners=$(dpkg -S "$resolved" 2>/dev/null | head -n 1 | sed 's/: \/.*//' | tr ',' '\n' | sed 's/^ *//; s/:.*//' || true)
  fi
  if [ -z "$owners" ]; then
    unowned+=("$file")
    continue
  fi
  if ! grep -qxF -f <(printf '%s\n' "$owners") "$scratch/present"; then
    missing+=("$(printf '%s\n' "$owners" | head -n 1)")
  fi
done <"$scratch/files"

if [ ${#unowned[@]} -ne 0 ]; then
  printf 'check-deps: not from a Debian package: %s\n' "${unowned[@]}" >&2
  exit 1
fi
if [ ${#missing[@]} -ne 0 ]; then
  echo "check-deps: missing from scripts/install-deps.sh: $(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')" >&2
  exit 1
fi
echo "check-deps: every package the build needs is listed ($(wc -l <"$scratch/files") system files checked)"
