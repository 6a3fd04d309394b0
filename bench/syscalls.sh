#!/usr/bin/env bash
# System calls and context switches per iteration of one benchmark, counted by perf's tracepoints
# over the whole run (the iterations of Google Benchmark's trial runs included).
#   bench/syscalls.sh build/bench/bench/kernel_bench 'BM_Handoff.oneCpu:1'
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 BENCHMARK-PROGRAM FILTER" >&2
  exit 2
fi
program=$1
filter=$2
work=$(mktemp -d "$(dirname "$program")/syscalls.XXXXXX")
trap 'rm -rf "$work"' EXIT
UNIT_WATCHDOG_SECONDS=0 perf stat -x, -o "$work/counts" \
    -e syscalls:sys_enter_futex,syscalls:sys_enter_sched_yield,context-switches,cpu-migrations \
    "$program" --benchmark_filter="$filter" --benchmark_min_time=0.5 --v=2 >"$work/run" 2>&1
iterations=$({ grep -o 'for [0-9]*$' "$work/run" || true; } | awk '{n += $2} END {print n + 0}')
if [[ $iterations -eq 0 ]]; then
  echo "$0: no benchmark of $program matches '$filter'" >&2
  exit 1
fi
echo "$filter: $iterations iterations"
awk -F, -v n="$iterations" '$1 ~ /^[0-9]+$/ {printf "  %-32s %8.3f per iteration\n", $3, $1 / n}' "$work/counts"
