#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, if missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  uuid-dev libicu-dev libglib2.0-dev
  fonts-noto-cjk fonts-material-design-icons-iconfont
  desktop-file-utils
)

# The list itself, one package a line (scripts/check-deps.sh proves it complete).
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

# Another package install (a second session, an unattended upgrade) may hold apt's locks: wait
# for it up to this many seconds in all, then give up with a message that says so.
lock_timeout=${QUELVARA_APT_LOCK_TIMEOUT:-300}
deadline=$((SECONDS + lock_timeout))
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
  /var/cache/apt/archives/lock)

# "pid (command)" of a process holding one of apt's locks, else nothing. /proc/locks names a
# lock by device and inode ("fe:00:408225") and is readable without root.
lock_holder() {
  local keys=() lock
  for lock in "${apt_locks[@]}"; do
    [ -e "$lock" ] || continue
    keys+=("$(printf '%02x:%02x:%s' $(stat -c '%Hd %Ld %i' "$lock"))")
  done
  [ ${#keys[@]} -gt 0 ] || return 0
  local pid
  # Waiters ("->") hold nothing.
  pid=$(awk -v keys="${keys[*]}" 'BEGIN { n = split(keys, k, " "); for (i = 1; i <= n; i++) held[k[i]] = 1 }
    $2 != "->" && ($6 in held) { print $5; exit }' /proc/locks 2>/dev/null || true)
  [ -n "$pid" ] || return 0
  echo "$pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo unknown))"
}

gave_up() {
  echo "install-deps: another package install (process ${1:-unknown}) still holds apt's lock after" \
    "${lock_timeout} s; run this again once it has finished" >&2
  exit 1
}

# One line when another install holds the lock, naming what this one will install.
said_waiting=
say_if_waiting() {
  local holder
  holder=$(lock_holder)
  [ -n "$holder" ] && [ -z "$said_waiting" ] || return 0
  said_waiting=1
  echo "install-deps: waiting up to ${lock_timeout} s for another package install" \
    "(process $holder) to finish, then installing: ${missing[*]}"
}

say_if_waiting
[ -n "$said_waiting" ] || echo "install-deps: installing: ${missing[*]}"

# apt-get update has no lock timeout of its own: retried while another install holds its lock.
until update_log=$("${sudo[@]}" apt-get update -qq 2>&1); do
  if ! grep -q 'Could not get lock' <<<"$update_log"; then
    printf '%s\n' "$update_log" >&2
    exit 1
  fi
  say_if_waiting
  [ "$SECONDS" -lt "$deadline" ] || gave_up "$(lock_holder)"
  sleep 2
done
[ -z "$update_log" ] || printf '%s\n' "$update_log"

say_if_waiting
remaining=$((deadline - SECONDS))
[ "$remaining" -gt 0 ] || remaining=0
if ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout="$remaining" "${missing[@]}"; then
  holder=$(lock_holder)
  [ -z "$holder" ] || gave_up "$holder"
  exit 1
fi
