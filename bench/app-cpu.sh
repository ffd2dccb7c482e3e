#!/usr/bin/env bash
# The whole program's CPU next to `top -b -d 2` (and htop / btop where installed),
# all running at the same time, with a given number of extra idle processes that
# this script starts and ends itself. CPU is read from /proc/<pid>/stat (user +
# system time of every thread) over the same window for every program.
#
#   bench/app-cpu.sh [--program build/quelvara] [--baseline OTHER] [--seconds 30] [--warmup 8] [--rounds 1]
#                    [--soft-limit N] [--page PAGE] [--baseline-page PAGE] [EXTRA...]
#
# EXTRA: numbers of extra idle processes, one measurement each (default: 0 1000 2000).
# --baseline runs another build of the program alongside (e.g. an older one) as one more column.
# --soft-limit starts the program (and the baseline) with that soft limit of open files
#   (`ulimit -Sn`, e.g. 1024 as most desktops give); the monitors keep this shell's.
# --page starts the program (and the baseline) on that page (`--dashboard-page`, e.g. liveDiagnosis).
# --baseline-page starts the baseline on another page: with --baseline the same build, one page's
#   cost next to another's in one run.
# Only processes this script started are signalled, each by its own pid.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/quelvara"
baseline=""
seconds=30
warmup=8
rounds=1
soft_limit=""
page=""
baseline_page=""
extras=()
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --soft-limit) soft_limit=$2; shift 2 ;;
    --page) page=$2; shift 2 ;;
    --baseline-page) baseline_page=$2; shift 2 ;;
    -h|--help) sed -n 2,17p "$0"; exit 0 ;;
    *) extras+=("$1"); shift ;;
  esac
done
[ ${#extras[@]} -gt 0 ] || extras=(0 1000 2000)
[ -x "$program" ] || { echo "no program at $program (build the quelvara target)" >&2; exit 1; }
if [ -n "$soft_limit" ]; then
  case "$soft_limit" in *[!0-9]*|"") echo "--soft-limit takes a number of files" >&2; exit 1 ;; esac
  [ "$soft_limit" -le "$(ulimit -Hn)" ] || { echo "--soft-limit is above the hard limit $(ulimit -Hn)" >&2; exit 1; }
fi
program_options=()
[ -z "$page" ] || program_options=(--dashboard-page "$page")
baseline_options=("${program_options[@]}")
[ -z "$baseline_page" ] || baseline_options=(--dashboard-page "$baseline_page")

hz=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/quelvara-app-cpu-XXXXXX)
chmod 700 "$work"
started=()   # every pid this script started, ended at exit

cleanup() {
  local pid
  for pid in "${started[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  sleep 0.5
  for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# user + system ticks of one process (fields after the name's last ')').
cpu_ticks() {
  local stat rest
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo -1; return; }
  rest=${stat##*) }
  # shellcheck disable=SC2086
  set -- $rest
  echo $(( ${12} + ${13} ))
}

percent() {  # ticks seconds
  awk -v t="$1" -v s="$2" -v hz="$hz" 'BEGIN { if (t < 0) print "-"; else printf "%.2f", t / hz / s * 100 }'
}

# Runs a terminal monitor in a pseudo-terminal whose input never delivers a key;
# leaves the monitor's pid in $monitor (empty when it did not start).
start_monitor_in_terminal() {  # name command...
  local name=$1; shift
  local fifo="$work/$name-$round-$extra.in"
  mkfifo "$fifo"
  sleep 100000 >"$fifo" &
  started+=("$!")
  TERM=xterm-256color script -qfec "stty cols 200 rows 50; exec $*" /dev/null <"$fifo" >/dev/null 2>&1 &
  local terminal=$!
  started+=("$terminal")
  monitor=""
  local i
  for i in $(seq 50); do
    sleep 0.1
    monitor=$(pgrep -P "$terminal" 2>/dev/null | head -1 || true)
    if [ -n "$monitor" ] && [ "$(cat /proc/"$monitor"/comm 2>/dev/null)" = "$name" ]; then break; fi
    monitor=""
  done
  [ -n "$monitor" ] && started+=("$monitor")
  return 0
}

have_htop=$(command -v htop || true)
have_btop=$(command -v btop || true)

limit_text=${soft_limit:-"$(ulimit -Sn), as this shell"}
echo "soft limit of open files: $limit_text; page: ${page:-the default}; baseline page: ${baseline_page:-${page:-the default}}; ${seconds} s windows"
printf '%-7s %-9s %-10s %-10s %-7s %-8s %-8s %-8s\n' extra processes quelvara "top -b" ratio htop btop baseline
for round in $(seq "$rounds"); do
  for extra in "${extras[@]}"; do
    children=()
    for _ in $(seq "$extra"); do
      sleep 100000 &
      children+=("$!")
    done
    started+=("${children[@]}")

    launch() {  # program name options...: a private home and runtime folder each, so no instance finds another
      local home="$work/home-$2-$round-$extra"
      mkdir -p "$home/.config" "$home/run"
      chmod 700 "$home/run"
      (
        [ -z "$soft_limit" ] || ulimit -Sn "$soft_limit"
        HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
          exec "$1" "${@:3}"
      ) >"$home/quelvara.log" 2>&1 &
      launched=$!
      started+=("$launched")
    }
    home="$work/home-app-$round-$extra"
    launch "$program" app "${program_options[@]}"
    app=$launched
    basePID=""
    if [ -n "$baseline" ]; then launch "$baseline" base "${baseline_options[@]}"; basePID=$launched; fi
    top -b -d 2 >/dev/null &
    topPID=$!
    started+=("$topPID")
    htopPID=""
    btopPID=""
    if [ -n "$have_htop" ]; then start_monitor_in_terminal htop "$have_htop" -d 20; htopPID=$monitor; fi
    if [ -n "$have_btop" ]; then start_monitor_in_terminal btop "$have_btop" --utf-force; btopPID=$monitor; fi

    sleep "$warmup"
    a0=$(cpu_ticks "$app"); t0=$(cpu_ticks "$topPID")
    h0=-1; b0=-1; p0=-1
    [ -n "$basePID" ] && p0=$(cpu_ticks "$basePID")
    [ -n "$htopPID" ] && h0=$(cpu_ticks "$htopPID")
    [ -n "$btopPID" ] && b0=$(cpu_ticks "$btopPID")
    sleep "$seconds"
    a1=$(cpu_ticks "$app"); t1=$(cpu_ticks "$topPID")
    h1=-1; b1=-1; p1=-1
    [ -n "$basePID" ] && p1=$(cpu_ticks "$basePID")
    [ -n "$htopPID" ] && h1=$(cpu_ticks "$htopPID")
    [ -n "$btopPID" ] && b1=$(cpu_ticks "$btopPID")
    processes=$(ls /proc | grep -c '^[0-9]')

    da=$(( a0 < 0 || a1 < 0 ? -1 : a1 - a0 )); dt=$(( t0 < 0 || t1 < 0 ? -1 : t1 - t0 ))
    dh=$(( h0 < 0 || h1 < 0 ? -1 : h1 - h0 )); db=$(( b0 < 0 || b1 < 0 ? -1 : b1 - b0 ))
    dp=$(( p0 < 0 || p1 < 0 ? -1 : p1 - p0 ))
    ratio=$(awk -v a="$da" -v t="$dt" 'BEGIN { if (a < 0 || t <= 0) print "-"; else printf "%.2f", a / t }')
    printf '%-7s %-9s %-10s %-10s %-7s %-8s %-8s %-8s\n' "$extra" "$processes" "$(percent "$da" "$seconds")" \
      "$(percent "$dt" "$seconds")" "$ratio" "$(percent "$dh" "$seconds")" "$(percent "$db" "$seconds")" \
      "$(percent "$dp" "$seconds")"
    [ "$da" -ge 0 ] || { echo "the program ended early; its log:" >&2; tail -20 "$home/quelvara.log" >&2; }

    # End everything this round started, each by its pid (bash's notes on killed jobs muted).
    {
      for pid in "${started[@]}"; do kill -TERM "$pid" || true; done
      sleep 1
      for pid in "${started[@]}"; do kill -KILL "$pid" || true; done
      wait || true
    } 2>/dev/null
    started=()
  done
done
