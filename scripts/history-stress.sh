#!/usr/bin/env bash
# Runs the canvas history model in several processes at once, round after
# round, and keeps the log and the core file of every round that does not
# pass. Faults that need a loaded machine (a race with the document's
# threads or the GL driver's) show here and seldom in one process.
#   scripts/history-stress.sh TEST_CANVAS [PROCESSES=7] [ROUNDS=4] [OUT=./history-stress]
# VELMORA_HISTORY_SEEDS (default 355-366) picks the seeds. STRESS_PRELOAD and
# STRESS_TUNABLES reach the test program only, not Xvfb: for instance
#   STRESS_PRELOAD=libc_malloc_debug.so.0 \
#   STRESS_TUNABLES=glibc.malloc.check=3:glibc.malloc.perturb=165 scripts/history-stress.sh ...
# Other variables (ASAN_OPTIONS, LP_NUM_THREADS, ...) pass through.
set -u
tc=$(readlink -f "$1"); procs=${2:-7}; rounds=${3:-4}; out=$(readlink -f "${4:-./history-stress}")
[ -x "$tc" ] || { echo "no test program at $1" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run" >&2; exit 2; }
seeds=${VELMORA_HISTORY_SEEDS:-355-366}
mkdir -p "$out"
: >"$out/summary"

# The test program under its own environment: a preload must not reach xvfb-run's X server.
wrap=(env)
[ -n "${STRESS_PRELOAD:-}" ] && wrap+=("LD_PRELOAD=$STRESS_PRELOAD")
[ -n "${STRESS_TUNABLES:-}" ] && wrap+=("GLIBC_TUNABLES=$STRESS_TUNABLES")

one() {
  local id=$1 d=$out/p$1
  mkdir -p "$d"; cd "$d" || return
  ulimit -c unlimited
  for r in $(seq 1 "$rounds"); do
    mkdir -p "$d/tmp"
    local start=$(date +%s)
    TMPDIR=$d/tmp VELMORA_HISTORY_SEEDS=$seeds LIBGL_ALWAYS_SOFTWARE=1 \
      xvfb-run -a -s "-screen 0 1920x1080x24" "${wrap[@]}" "$tc" --gtest_filter='Seeds/HistoryModelTest.*' \
      >"$d/run-$r.log" 2>&1
    local rc=$?
    echo "process $id round $r: exit $rc after $(( $(date +%s) - start )) s" | tee -a "$out/summary"
    if [ $rc -ne 0 ]; then
      mv "$d/run-$r.log" "$d/failed-$r.log"
      for c in "$d"/core*; do [ -f "$c" ] && mv "$c" "$d/failed-$r.core"; done
    else
      rm -f "$d/run-$r.log"
    fi
    rm -rf "$d/tmp"
  done
}
for i in $(seq 1 "$procs"); do one "$i" & done
wait
echo "failed rounds: $(grep -vc ': exit 0 ' "$out/summary") of $(wc -l <"$out/summary")"
