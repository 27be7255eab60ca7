#!/bin/bash
# fuzz/run_long.sh SECONDS [--update-corpus]: a long fuzzing run. Builds the
# targets as CI does (clang, AddressSanitizer and UBSan, in build-fuzz), runs
# every target at once for SECONDS, each pinned to its own core, from the
# corpus in the repository, then merges each target's new inputs with that
# corpus (libFuzzer -merge=1 into a fresh folder, counting edges only, which
# keeps a small set of inputs that reach every edge) and reports per target
# and overall the
# executions, the rate, the coverage and what the new inputs add.
# With --update-corpus, a merged corpus replaces the one in fuzz/corpus/
# wherever the new inputs add coverage.
#
# Environment: FUZZ_CORES, the cores to use, one per target (default: 0 1 2 ...);
# FUZZ_BUILD, the build folder (default build-fuzz).
# Everything a run leaves (logs, corpora, crashes) is in $FUZZ_BUILD/long/.
# Exit status 1 when a target found a fault (its input is in that folder).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run_long.sh SECONDS [--update-corpus]}
update=${2:-}
targets=(uci_lines position rules)
build=${FUZZ_BUILD:-build-fuzz}
read -r -a cores <<<"${FUZZ_CORES:-$(seq -s ' ' 0 $((${#targets[@]} - 1)))}"
if [ "${#cores[@]}" -lt "${#targets[@]}" ]; then
  echo "FUZZ_CORES needs ${#targets[@]} cores, one per target" >&2
  exit 2
fi

CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOK_FUZZ=ON -DVARNOK_TESTS=OFF \
  -DVARNOK_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j4 --target "${targets[@]/#/varnok_fuzz_}" >/dev/null

out="$build/long"
rm -rf "$out"
pids=()
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  mkdir -p "$out/$t/new"
  taskset -c "${cores[$i]}" "$build/fuzz/varnok_fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$out/$t/" "$out/$t/new" "fuzz/corpus/$t" >"$out/$t/fuzz.log" 2>&1 &
  pids+=($!)
done
found=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || found=1
done

# The last status line of a log: "#N <kind> cov: C ft: F ...".
status_field() { grep -aE '^#[0-9]+' "$1" | tail -n 1 | sed -E "s/.* $2: ([0-9]+).*/\1/"; }

total=0
printf '%-10s %14s %9s %6s %7s  %s\n' target executions exec/s cov ft "result; merged corpus"
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log="$out/$t/fuzz.log"
  execs=$(grep -aE '^#[0-9]+' "$log" | tail -n 1 | sed -E 's/^#([0-9]+).*/\1/')
  execs=${execs:-0}
  total=$((total + execs))
  result="nothing found"
  if ls "$out/$t/"crash-* "$out/$t/"leak-* "$out/$t/"timeout-* "$out/$t/"oom-* >/dev/null 2>&1; then
    result="FOUND: $(ls "$out/$t/"crash-* "$out/$t/"leak-* "$out/$t/"timeout-* "$out/$t/"oom-* 2>/dev/null | tr '\n' ' ')"
  fi
  # What the new inputs add to the committed corpus, then a fresh minimal merge of both.
  mkdir -p "$out/$t/added" "$out/$t/merged"
  cp "fuzz/corpus/$t/"* "$out/$t/added/" 2>/dev/null || true
  "$build/fuzz/varnok_fuzz_$t" -merge=1 "$out/$t/added" "$out/$t/new" >"$out/$t/added.log" 2>&1
  added=$(grep -aE 'MERGE-OUTER: [0-9]+ new files' "$out/$t/added.log" | sed -E 's/.*: ([0-9]+) new files with ([0-9]+) new features added; ([0-9]+) new coverage edges.*/\1 files, \2 features, \3 edges/')
  "$build/fuzz/varnok_fuzz_$t" -merge=1 -use_counters=0 "$out/$t/merged" "fuzz/corpus/$t" "$out/$t/new" \
    >"$out/$t/merged.log" 2>&1
  files=$(ls "$out/$t/merged" | wc -l)
  bytes=$(cat "$out/$t/merged/"* 2>/dev/null | wc -c)
  printf '%-10s %14d %9d %6s %7s  %s; new inputs add %s; merged: %d files, %d bytes\n' "$t" "$execs" \
    $((execs / seconds)) "$(status_field "$log" cov)" "$(status_field "$log" ft)" "$result" "${added:-nothing}" \
    "$files" "$bytes"
  if [ "$update" = --update-corpus ] && [ -n "$added" ] && ! [[ "$added" =~ ^0\ files ]]; then
    rm -rf "fuzz/corpus/$t"
    cp -r "$out/$t/merged" "fuzz/corpus/$t"
    echo "           fuzz/corpus/$t replaced by the merged corpus"
  fi
done
printf '%-10s %14d %9d\n' all "$total" $((total / seconds))
exit "$found"
