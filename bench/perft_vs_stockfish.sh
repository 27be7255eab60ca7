#!/bin/bash
# Perft speed, single thread, against Debian's stockfish on the same positions.
# usage: bench/perft_vs_stockfish.sh [path/to/varnok]   (a Release build)
# Stockfish's time is measured around its "go perft" with its start-up
# (the same run with "go perft 1") taken off.
set -euo pipefail
engine=${1:-build/varnok}
peer=${PEER:-/usr/games/stockfish}
positions=(
  "startpos|6"
  "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -|5"
)
ms() { date +%s%3N; }
for entry in "${positions[@]}"; do
  pos=${entry%|*}; depth=${entry#*|}
  line=$(printf 'position %s\nperft %s\nquit\n' "$pos" "$depth" | "$engine" | grep '^perft')
  ours_n=$(echo "$line" | sed 's/.*=\([0-9]*\),.*/\1/'); ours_ms=$(echo "$line" | sed 's/.*time: \([0-9]*\)ms.*/\1/')
  t0=$(ms); printf 'position %s\ngo perft 1\nquit\n' "$pos" | "$peer" >/dev/null; t1=$(ms)
  peer_n=$(printf 'position %s\ngo perft %s\nquit\n' "$pos" "$depth" | "$peer" | awk '/Nodes searched/{print $3}'); t2=$(ms)
  peer_ms=$(( (t2 - t1) - (t1 - t0) )); [ "$peer_ms" -gt 0 ] || peer_ms=1
  ours_lps=$(( ours_n * 1000 / (ours_ms + 1) )); peer_lps=$(( peer_n * 1000 / peer_ms ))
  printf '%-10s depth %s  varnok %10d leaves/s (%d ms)  stockfish %10d leaves/s (%d ms)  ratio %s\n' \
    "${pos:0:10}" "$depth" "$ours_lps" "$ours_ms" "$peer_lps" "$peer_ms" \
    "$(awk -v a="$ours_lps" -v b="$peer_lps" 'BEGIN{printf "%.2f", a/b}')"
  [ "$ours_n" = "$peer_n" ] || echo "  count mismatch: $ours_n vs $peer_n"
done
