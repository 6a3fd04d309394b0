#!/usr/bin/env bash
# A command's start beside a plain program's: the two run in turn on one CPU, each RUNS times
# (default 20), and the medians of their CPU time (perf's task clock), wall time and peak resident
# memory (time(1)'s count) are printed with the ratios.
#   bench/start.sh build/bench/bench/plain_hello build/bench/sim/unitsim --version
# UNIT_BENCH_CPU picks the CPU (default 3).
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: $0 PLAIN-PROGRAM COMMAND [ARG ...]" >&2
  exit 2
fi
plain=$1
shift
runs=${RUNS:-20}
cpu=${UNIT_BENCH_CPU:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of a command three times over: bare for its wall time, under perf for its task clock,
# under time(1) for its peak memory; one line of the three (ms, ms, kB).
once() {
  local name=$1
  shift
  local start end
  start=$EPOCHREALTIME
  taskset -c "$cpu" "$@" >/dev/null 2>&1 </dev/null || { echo "start.sh: $* failed" >&2; exit 1; }
  end=$EPOCHREALTIME
  taskset -c "$cpu" perf stat -x, -e task-clock -o "$work/perf" "$@" >/dev/null 2>&1 </dev/null
  taskset -c "$cpu" /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 </dev/null
  echo "$(grep task-clock "$work/perf" | cut -d, -f1) $start $end $(cat "$work/rss")" |
    awk '{ printf "%s %.3f %s\n", $1, ($3 - $2) * 1000, $4 }' >>"$work/$name"
}

median() {  # column $2 of file $1
  sort -g -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

once command "$@"  # a warm-up of each, not counted
once plain "$plain"
rm -f "$work/command" "$work/plain"
for ((i = 0; i < runs; i++)); do
  once command "$@"
  once plain "$plain"
done
for column in 1 2 3; do
  a=$(median "$work/command" $column)
  b=$(median "$work/plain" $column)
  label=$(echo "cpu-ms wall-ms peak-kB" | cut -d' ' -f$column)
  awk -v l="$label" -v a="$a" -v b="$b" 'BEGIN { printf "%-8s command %10.2f  plain %10.2f  ratio %6.2f\n", l, a, b, a / b }'
done
