#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in a build folder of their own, makes their
# seeds, and runs each harness for SECONDS seconds (default 60).
#   scripts/fuzz.sh [SECONDS] [harness-name-filter]
# Installs clang and libFuzzer when missing (not part of scripts/setup.sh:
# the CI build does not fuzz). Findings land in <build>/findings/<harness>/;
# each one is a reproducer: run the harness with the file as its argument.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
filter="${2:-}"
build="${VELMORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${VELMORA_FUZZ_JOBS:-3}"

# The project's own packages first, then the fuzzing compiler.
"$root/scripts/setup.sh"
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
      echo "fuzz: not root and no sudo; install these packages: ${missing[*]}" >&2
      exit 1
    fi
  fi
  echo "fuzz: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target fuzzers

# Inputs the harnesses write, and anything a crash leaves, stay in the build
# folder, never in the shared temporary folder.
export TMPDIR="$build/tmp"
mkdir -p "$TMPDIR"
chmod 700 "$TMPDIR"
export LIBGL_ALWAYS_SOFTWARE=1
export VELMORA_RESOURCES="$build/share/velmora"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
# intercept_tls_get_addr=0: see VELMORA_SANITIZER_ENV in cmake/VelmoraCompiler.cmake.
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/fuzz_make_seeds" "$root" "$build/share/velmora" "$seeds" >/dev/null

status=0
for harness in "$build"/fuzz/fuzz_*; do
  name="$(basename "$harness")"
  [ "$name" = fuzz_make_seeds ] && continue
  [ -n "$filter" ] && [[ "$name" != *"$filter"* ]] && continue
  short="${name#fuzz_}"
  corpus="$build/corpus/$short"
  findings="$build/findings/$short"
  mkdir -p "$corpus" "$findings"
  # History files hold 16 KiB cells: one stroke's file is larger than
  # the other formats need, and a whole document larger still.
  max_len=65536
  [ "$short" = history_database ] && max_len=262144
  [ "$short" = canvas_document ] && max_len=524288
  # Mesa keeps memory across draws: leak checks after every GL input would
  # only find the driver's caches, and slow the run tenfold.
  leaks=1
  case "$short" in pvr|bitmap_font|canvas_document|canvas_rows|playback) leaks=0 ;; esac
  echo "fuzz: $short for ${seconds} s"
  if ! "$harness" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len="$max_len" -detect_leaks="$leaks" \
        -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "$seeds/$short" >"$build/fuzz-$short.log" 2>&1; then
    echo "fuzz: $short found a problem; see $build/fuzz-$short.log and $findings/" >&2
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$build/fuzz-$short.log" || true
done
exit $status
