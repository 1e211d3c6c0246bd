#!/usr/bin/env bash
# Runs every fuzzing harness (or the ones named) one after the other, each
# for a bounded time or a number of executions, from its seed corpus plus
# what earlier runs found in build-fuzz/corpus/<name>/.
#   fuzz/run.sh [--large] BUILD_DIR SECONDS [RUNS] [HARNESS...]
# SECONDS bounds each harness; RUNS (0: no bound) stops it after that many
# executions. A crash, a sanitizer report or a broken promise stops the
# script with the input kept as BUILD_DIR/crashes/<name>-crash-*; the last
# line of each harness says how many executions it made. FUZZ_SEED fixes
# libFuzzer's random seed (CI uses 1, so a run there explores the same way
# each time); unset, every run draws its own.
#
# Inputs are at most 8 KB, each within 20 s. --large runs the readers of
# whole files (midi, pack and wav unless others are named) on inputs of up
# to 256 KB, long from the first run (no slow growth of lengths), with
# limits that a reader doing more than linear work or taking far more
# memory than its file breaks: each input within 3 s (a 256 KB song of
# thousands of one-note tracks parses in a tenth of a second; a merge that
# looked at every track for every instant took 38 s on it), no single
# allocation above 128 MB and at most 2 GB resident. Its corpus is
# BUILD_DIR/corpus/<name>-large/, its findings BUILD_DIR/crashes/<name>-large-*.
set -u
large=0
if [ "${1:-}" = --large ]; then
  large=1
  shift
fi
build=$(cd "$1" && pwd)
seconds=$2
runs=${3:-0}
shift 3 2>/dev/null || shift $#
if [ $large = 1 ]; then
  harnesses=${*:-midi pack wav}
  suffix=-large
  # 262144 bytes: the largest input, as fuzz/seeds.cpp's largest_input.
  limits="-max_len=262144 -len_control=0 -timeout=3 -malloc_limit_mb=128 -rss_limit_mb=2048"
else
  harnesses=${*:-midi pack wav stage stage_play ranking ranking_save replay_script}
  suffix=
  limits="-max_len=8192 -timeout=20 -rss_limit_mb=4096"
fi
mkdir -p "$build/crashes"
status=0
for name in $harnesses; do
  corpus="$build/corpus/$name$suffix"
  mkdir -p "$corpus"
  log="$build/fuzz_$name$suffix.log"
  # Absolute paths: some harnesses work inside a folder of their own.
  "$build/fuzz_$name" "$corpus" "$build/seeds/$name" \
    -max_total_time="$seconds" -runs="${runs/#0/-1}" $limits \
    -seed="${FUZZ_SEED:-0}" -print_final_stats=1 -artifact_prefix="$build/crashes/$name$suffix-" >"$log" 2>&1
  rc=$?
  done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -1)
  execs=$(grep -E 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  if [ $rc -ne 0 ]; then
    echo "fuzz_$name$suffix: FAULT after ${execs:-?} executions (exit $rc), see $log"
    grep -E 'ERROR|runtime error|broken promise|SUMMARY' "$log" | head -5
    status=1
  else
    echo "fuzz_$name$suffix: ${execs:-?} executions, no fault (${done_line:-})"
  fi
done
exit $status
