#!/bin/bash
# A POPCNT build on a processor without the instruction: one line, exit status 1,
# no illegal instruction. The processors are emulated with qemu-x86_64 (package
# qemu-user): core2duo lacks POPCNT, Nehalem has it. Skipped (77) when the build
# is not a POPCNT build or qemu-x86_64 is missing.
# usage: popcnt_cpu_test.sh path/to/varnok
set -u
engine=$1
command -v qemu-x86_64 > /dev/null || { echo "qemu-x86_64 missing: skipped"; exit 77; }
banner=$(echo quit | "$engine" | head -1)
case "$banner" in "Varnok "*" POPCNT by Tolvarin") ;; *) echo "not a POPCNT build: skipped"; exit 77 ;; esac

out=$(echo quit | qemu-x86_64 -cpu core2duo "$engine" 2>&1); status=$?
# A release file names the file to take instead: its own name without "-popcnt".
fallback="the NO-POPCNT build"
name=$(basename "$engine")
case "$name" in varnok-*-popcnt | varnok-*-popcnt.exe) fallback=${name/-popcnt/} ;; esac
expected="This POPCNT build of Varnok needs a processor with the POPCNT instruction; use $fallback"
[ "$status" = 1 ] || { echo "status $status without POPCNT, expected 1"; exit 1; }
[ "$out" = "$expected" ] || { echo "output without POPCNT: '$out'"; exit 1; }

out=$(echo quit | qemu-x86_64 -cpu Nehalem "$engine" 2>&1); status=$?
[ "$status" = 0 ] && [ "$(echo "$out" | head -1)" = "$banner" ] || { echo "with POPCNT: status $status, '$out'"; exit 1; }
echo "ok"
