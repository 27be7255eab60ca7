#include "core/perft.h"

#include <memory>

#include "core/attacks.h"
#include "core/castling.h"
#include "core/checks_gen.h"
#include "core/fen.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/movegen.h"
#include "core/output.h"
#include "core/pawn_sets.h"

namespace varnok {

namespace {

// Moves of pieces other than the king, counted without generating them. Only
// valid where each such pseudo-legal move is legal: no check, no pin, no
// possible en-passant capture.
template <int c>
uint64_t bulk_count(const board_t& b) {
  const uint64_t own = b.occ[c], enemy = b.occ[c ^ 1], all = own | enemy, empty = ~all;
  const uint64_t* po = b.piece_occ;
  uint64_t n = 0;
  for (uint64_t p = own & po[KNIGHT]; p;) n += popcount(_b_piece_area[KNIGHT][pop_lsb(p)] & ~own);
  for (uint64_t p = own & po[BISHOP]; p;) n += popcount(bishop_attacks(pop_lsb(p), all) & ~own);
  for (uint64_t p = own & po[ROOK]; p;) n += popcount(rook_attacks(pop_lsb(p), all) & ~own);
  for (uint64_t p = own & po[QUEEN]; p;) n += popcount(queen_attacks(pop_lsb(p), all) & ~own);

  // Pawn captures, one per capturing pawn and target; four on the promotion row.
  const uint64_t pawns = own & po[PAWN];
  uint64_t targets = enemy;
  if (b.ep != NO_SQ) targets |= bit(b.ep);
  const uint64_t left = pawn_attacks_to_a<c>(pawns) & targets;
  const uint64_t right = pawn_attacks_to_h<c>(pawns) & targets;
  const uint64_t single = push<c>(pawns) & empty;
  n += popcount(left & ~promotion_row<c>()) + popcount(right & ~promotion_row<c>());
  n += popcount(single & ~promotion_row<c>());
  n += popcount(push<c>(single) & empty & double_push_row<c>());
  // Mostly no pawn stands one step from promotion: then there is nothing to count.
  if ((left | right | single) & promotion_row<c>())
    n += 4 * (popcount(left & promotion_row<c>()) + popcount(right & promotion_row<c>()) +
              popcount(single & promotion_row<c>()));
  return n;
}

// The king's legal moves, counted: castling through legal_move, the steps by
// the safety test alone.
uint64_t king_move_count(const board_t& b) {
  move_t castles[MAX_MOVES];
  const move_t* castles_end = castling_moves(b, castles);
  uint64_t n = 0;
  for (const move_t* m = castles; m != castles_end; ++m) n += legal_move(b, *m);
  const int k = b.k_sq[b.side];
  for (uint64_t steps = _b_piece_area[KING][k] & ~b.occ[b.side]; steps;) n += king_step_safe(b, k, pop_lsb(steps));
  return n;
}

bool in_list(const move_t* list, int count, move_t m) {
  for (int i = 0; i < count; ++i)
    if (same_move(list[i], m)) return true;
  return false;
}

// Verify mode: every capture and promotion of the full list, and every legal
// quiet move that gives check, must appear in the checks generator's list.
// A quiet move here is one onto an empty square that neither promotes nor
// captures en passant; castling counts as quiet, so a checking castle fails.
bool checks_generator_agrees(position_t& pos, const move_t* list, int count) {
  const board_t& b = *pos.board;
  move_t checks[MAX_MOVES];
  int check_count = 0;
  checks_and_material_moves(b, checks, &check_count);
  for (int i = 0; i < count; ++i) {
    const move_t m = list[i];
    const int to = move_to(m);
    const bool pawn = (b.squares[move_from(m)] & 7) == PAWN;
    const bool quiet = b.squares[to] == EMPTY && !move_promo(m) && !(pawn && to == b.ep);
    if (!quiet) {
      if (!in_list(checks, check_count, m)) return false;
      continue;
    }
    if (!legal_move(b, m)) continue;
    make_move(pos, m);
    const bool gives_check = pos.board->in_check;
    take_back(pos);
    if (gives_check && !in_list(checks, check_count, m)) return false;
  }
  return true;
}

}  // namespace

std::atomic<bool> perft_stop{false};

uint64_t perft(position_t& pos, int depth, bool verify) {
  const board_t& b = *pos.board;
  const bool ep_capture = b.ep != NO_SQ && (b.occ[b.side] & b.piece_occ[PAWN] & _b_piece_area[8 * (b.side ^ 1)][b.ep]);
  // Depth 1 without check, pin or en-passant capture: counted, not generated.
  if (depth == 1 && !b.in_check && !b.pinned && !ep_capture)
    return (b.side == WHITE ? bulk_count<WHITE>(b) : bulk_count<BLACK>(b)) + king_move_count(b);

  move_t list[MAX_MOVES];
  const int count = pseudo_legal_moves(b, list);
  if (verify && !b.in_check && !checks_generator_agrees(pos, list, count)) return 0;
  uint64_t leaves = 0;

  if (depth == 1) {
    for (int i = 0; i < count; ++i) leaves += legal_move(b, list[i]);
    return leaves;
  }
  if (perft_stop.load(std::memory_order_relaxed)) return leaves;
  for (int i = 0; i < count; ++i) {
    if (!legal_move(b, list[i])) continue;
    make_move_board_only(pos, list[i]);
    leaves += perft(pos, depth - 1, verify);
    take_back_board(pos);
  }
  return leaves;
}

int run_tests() {
  struct test_t {
    const char* fen;
    int depth;
    uint64_t expected;
  };
  static const test_t tests[6] = {
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 5, 89941194},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 5, 193690690},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 7, 178633661},
      {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -", 6, 706045033},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 5, 164075551},
      {initial_fen, 6, 119060324},
  };
  auto pos = std::make_unique<position_t>();
  clear_position(*pos);
  int errors = 0;
  for (const test_t& t : tests) {
    read_fen(*pos, t.fen);
    const uint64_t n = perft(*pos, t.depth, true);
    if (perft_stop.load(std::memory_order_relaxed)) {
      print_line("\n");
      return -1;
    }
    const bool ok = n == t.expected;
    errors += !ok;
    print_line("%s", ok ? "." : "E");
  }
  print_line("\nerrors: %d\n", errors);
  return errors;
}

}  // namespace varnok
