// eval/eval.cpp: the static evaluation: pawn structure and king shelter (cached
// in shared_phash), then pieces, threats, pushes and king danger per colour.
#include "eval/eval.h"

#include <algorithm>

#include "core/attacks.h"
#include "eval/eval_tables.h"

namespace varnok {

namespace {

// Empty squares one step ahead, and two steps ahead from the starting rank.
template <int c>
uint64_t pawn_push_set(uint64_t pawns, uint64_t empty) {
  const uint64_t one = push<c>(pawns) & empty;
  return one | (push<c>(one) & empty & double_push_row<c>());
}

// Add n occurrences of a weighted term to a middle game and an end game sum.
inline void add(int& mid, int& end, weight_t w, int n = 1) {
  mid += w.mid * n;
  end += w.end * n;
}

template <int c>
constexpr uint64_t back_rank() {
  return c == WHITE ? row_squares(7) : row_squares(0);
}

// Pawn structure, king proximity of the pawns, shelter and storm for colour c:
// adds c's middle game and end game sums (c's own point of view) to pm and pe,
// and the front squares of c's passed pawns to passers.
template <int c>
void pawn_terms(const board_t& b, int& pm, int& pe, uint64_t& passers) {
  constexpr int o = c ^ 1;
  const uint64_t own = b.piece_occ[PAWN] & b.occ[c];
  const uint64_t enemy = b.piece_occ[PAWN] & b.occ[o];
  const int own_king = b.k_sq[c], enemy_king = b.k_sq[o];
  int k = 0;  // best king-proximity term over the own pawns, never below 0

  for (uint64_t left = own; left;) {
    const int p = pop_lsb(left);
    const int r = relative_rank(c, p);
    const int f = c == WHITE ? p - 8 : p + 8;  // front square
    const int d_enemy = distance[f][enemy_king], d_own = distance[f][own_king];

    // The king that is closer to the front square helps or stops the pawn.
    k = std::max(k, r * d_enemy - (r - 1) * d_own);

    // Passed: no enemy pawn ahead on its own or an adjacent file.
    if (!(enemy & _b_passer_area[c][p])) {
      passers |= bit(f);
      pm += passer_bonus[r];
      pe += passer_bonus[r] + (d_enemy << r) - (d_own << (r - 1));
    }

    // Connected: an own pawn beside it or one rank behind on an adjacent file;
    // halved when an enemy pawn stands ahead on its file. Exempt from penalties.
    if (own & _b_connected_pawn_area[c][p]) {
      const int s = (enemy & _b_doubled_pawn_area[c][p]) ? 1 : 0;
      pm += connected_bonus_mid[r] >> s;
      pe += connected_bonus_end[r] >> s;
      continue;
    }

    const uint64_t others = own & ~bit(p);
    const int file = col_of(p);
    // Doubled: the rear pawn of two on a file.
    if (others & _b_doubled_pawn_area[c][p]) add(pm, pe, doubled_pawn);
    // Backward: no own pawn level or behind on an adjacent file, and the front
    // square is blocked or attacked by an enemy pawn.
    if (!(others & _b_passer_area[o][f] & ~_b_file[file]) && (enemy & (bit(f) | _b_piece_area[8 * c][f])))
      add(pm, pe, backward_pawn);
    // Isolated: no other own pawn on its own or an adjacent file.
    if (!(others & _b_isolated_pawn_area[file])) add(pm, pe, isolated_pawn);
  }
  add(pm, pe, king_proximity, k);

  // Shelter by the own pawns and storm by the enemy pawns on the three files
  // around the king (the edge files shift the window inwards).
  const int kf = std::clamp(col_of(own_king), 1, 6);
  for (int g = kf - 1; g <= kf + 1; ++g) {
    const uint64_t own_on_file = own & _b_file[g];
    int rs = 7;
    if (own_on_file) {
      // The rearmost own pawn: highest square for white, lowest for black.
      const int sq = c == WHITE ? 63 - __builtin_clzll(own_on_file) : lsb(own_on_file);
      rs = relative_rank(c, sq);
    }
    pm += pawn_shield[rs][g];
    for (uint64_t storm = enemy & _b_file[g]; storm;) {
      const int e = pop_lsb(storm);
      const int unopposed = (own & _b_doubled_pawn_area[o][e]) ? 0 : 1;
      pm += pawn_storm[unopposed][relative_rank(c, e)][g];
    }
  }
}

// Pawn scores (16-bit, white minus black) and passer set, from the pawn hash or
// computed and stored.
void probe_pawns(const board_t& b, int& pawn_mid, int& pawn_end, uint64_t& passers) {
  const uint64_t key = b.phash_key;
  phash_entry_t& e = shared_phash[key & PHASH_MASK];
  const uint64_t verify = e.verify.load(std::memory_order_relaxed);
  uint64_t scores = e.scores.load(std::memory_order_relaxed);
  passers = e.passers.load(std::memory_order_relaxed);
  if ((verify ^ key) != (scores ^ passers)) {
    const pawn_eval_t p = eval_pawns(b);
    passers = p.passers;
    scores = uint64_t(static_cast<uint16_t>(p.mid)) | uint64_t(static_cast<uint16_t>(p.end)) << 16;
    e.scores.store(scores, std::memory_order_relaxed);
    e.passers.store(passers, std::memory_order_relaxed);
    e.verify.store(key ^ scores ^ passers, std::memory_order_relaxed);
  }
  pawn_mid = static_cast<int16_t>(scores & 0xffff);
  pawn_end = static_cast<int16_t>((scores >> 16) & 0xffff);
}

// Per-colour sets shared between the piece pass and the king-danger pass.
struct side_sets_t {
  uint64_t pawn_attacks;   // squares attacked by the colour's pawns
  uint64_t pushes;         // single and double pawn pushes onto empty squares
  uint64_t piece_attacks;  // pawns, knights, bishops, rooks, queens (no king)
  uint64_t full_attacks;   // piece_attacks plus the king's steps
  uint64_t checks;         // check squares on the enemy king reached by own pieces
  int attackers;           // king-attacker count against the enemy king
  int weight;              // king-attack weight against the enemy king
};

struct eval_state_t {
  int mid, end;
  uint64_t all, no_queens, passers;
  side_sets_t side[2];
};

// Pieces of colour c: mobility, king attack, rook files, passer control, loose
// enemy men, pawn threats and the bishop pair.
template <int c>
void piece_terms(const board_t& b, eval_state_t& st) {
  constexpr int o = c ^ 1;
  constexpr int sign = c == WHITE ? 1 : -1;
  side_sets_t& me = st.side[c];
  const uint64_t own = b.occ[c];
  const uint64_t own_pawns = b.piece_occ[PAWN] & own;
  const uint64_t all_pawns = b.piece_occ[PAWN];
  const uint64_t mobility_area = ~(own_pawns | st.side[o].pawn_attacks);

  const int ek = b.k_sq[o];
  const uint64_t zone = _b_king_zone[ek];
  const uint64_t knight_checks = _b_piece_area[KNIGHT][ek];
  const uint64_t bishop_checks = bishop_attacks(ek, st.all);
  const uint64_t rook_checks = rook_attacks(ek, st.all);

  uint64_t attacks = me.pawn_attacks;
  uint64_t checks_reached = 0;
  int attackers = 0, weight = 0;
  int mid = 0, end = 0;

  // One piece with attack set a: mobility count, and king attack when its
  // mobile squares touch the king zone or a check square of its kind.
  auto attack_terms = [&](uint64_t a, uint64_t check_squares) {
    attacks |= a;
    const uint64_t m = a & mobility_area;
    const uint64_t m_checks = m & check_squares;
    if ((m & zone) | m_checks) {
      ++attackers;
      weight += king_zone_attack_weight * popcount(m & zone) + check_square_weight * popcount(m_checks);
      checks_reached |= m_checks;
    }
    return popcount(m);
  };

  for (uint64_t set = b.piece_occ[KNIGHT] & own; set;) {
    const int n = attack_terms(_b_piece_area[KNIGHT][pop_lsb(set)], knight_checks);
    add(mid, end, knight_mobility, n);
  }
  for (uint64_t set = b.piece_occ[BISHOP] & own; set;) {
    const int n = attack_terms(bishop_attacks(pop_lsb(set), st.no_queens), bishop_checks);
    add(mid, end, bishop_mobility, n);
  }
  for (uint64_t set = b.piece_occ[QUEEN] & own; set;) {
    const int n = attack_terms(queen_attacks(pop_lsb(set), st.no_queens), bishop_checks | rook_checks);
    add(mid, end, queen_mobility, n);
  }
  // Rooks see through queens and through own rooks off the back rank.
  const uint64_t own_rooks = b.piece_occ[ROOK] & own;
  const uint64_t rook_occ = st.no_queens & ~(own_rooks & ~back_rank<c>());
  for (uint64_t set = own_rooks; set;) {
    const int sq = pop_lsb(set);
    const int n = attack_terms(rook_attacks(sq, rook_occ), rook_checks);
    add(mid, end, rook_mobility, n);
    // Open and half-open files: fewer men on the file, more reward.
    const uint64_t file = _b_file[col_of(sq)];
    if (!(own_pawns & file)) {
      const int free_squares = 8 - popcount(st.all & file);
      add(mid, end, (all_pawns & file) ? rook_half_open_file : rook_open_file, free_squares);
    }
  }

  me.piece_attacks = attacks;
  me.full_attacks = attacks | _b_piece_area[KING][b.k_sq[c]];
  me.checks = checks_reached;
  me.attackers = attackers;
  me.weight = weight;
  const uint64_t full = me.full_attacks;
  const uint64_t enemy_pieces = b.occ[o] & ~all_pawns;  // enemy king included

  // Control of the squares in front of passed pawns, either colour's. This
  // and the two threat sets are mostly empty: count only when they are not.
  if (const uint64_t controlled = st.passers & full) add(mid, end, passer_path_control, popcount(controlled));
  // Enemy men not defended by enemy pawns and attacked by us.
  add(mid, end, loose_man_attack, popcount(b.occ[o] & mobility_area & full));
  // Pawns defended by us that attack enemy pieces.
  if (const uint64_t threats = pawn_attack_set<c>(own_pawns & full) & enemy_pieces)
    add(mid, end, pawn_threat, popcount(threats));
  // Defended pushes that would attack enemy pieces.
  if (const uint64_t threats = pawn_attack_set<c>(me.pushes & full) & enemy_pieces)
    add(mid, end, push_threat, popcount(threats));
  // Bishop pair: at least two bishops, that is more than the lowest one.
  const uint64_t own_bishops = b.piece_occ[BISHOP] & own;
  if (own_bishops & (own_bishops - 1)) add(mid, end, bishop_pair);

  st.mid += sign * mid;
  st.end += sign * end;
}

// Safe pushes and the danger to the king of colour o attacked by colour c.
template <int c>
void king_danger(const board_t& b, eval_state_t& st) {
  constexpr int o = c ^ 1;
  constexpr int sign = c == WHITE ? 1 : -1;
  const side_sets_t& me = st.side[c];
  const side_sets_t& them = st.side[o];
  const int ek = b.k_sq[o];
  int attackers = me.attackers, weight = me.weight;

  const uint64_t safe_pushes = me.pushes & (~them.full_attacks | me.full_attacks);
  int mid = 0, end = 0;
  add(mid, end, safe_push, popcount(safe_pushes));
  if (const uint64_t in_zone = safe_pushes & _b_king_zone[ek]) {
    ++attackers;
    weight += zone_push_weight * popcount(in_zone);
  }
  if (const uint64_t safe_checks = me.checks & ~them.full_attacks) {
    ++attackers;
    weight += safe_check_weight * popcount(safe_checks);
  }
  // Squares next to the king that we attack and only the king defends.
  weight += weak_king_square_weight * popcount(_b_piece_area[KING][ek] & me.full_attacks & ~them.piece_attacks);
  mid += weight * k_cnt_mul[std::min(attackers, 7)];

  st.mid += sign * mid;
  st.end += sign * end;
}

}  // namespace

pawn_eval_t eval_pawns(const board_t& b) {
  int pm_w = 0, pe_w = 0, pm_b = 0, pe_b = 0;
  uint64_t passers = 0;
  pawn_terms<WHITE>(b, pm_w, pe_w, passers);
  pawn_terms<BLACK>(b, pm_b, pe_b, passers);
  return {static_cast<int16_t>(pm_w - pm_b), static_cast<int16_t>(pe_w - pe_b), passers};
}

int eval(const board_t& b) {
  eval_state_t st;
  int pawn_mid, pawn_end;
  probe_pawns(b, pawn_mid, pawn_end, st.passers);
  st.mid = pawn_mid + b.score_mid;
  st.end = pawn_end + b.score_end;

  st.all = b.occ[WHITE] | b.occ[BLACK];
  st.no_queens = st.all & ~b.piece_occ[QUEEN];
  const uint64_t empty = ~st.all;
  const uint64_t white_pawns = b.piece_occ[PAWN] & b.occ[WHITE];
  const uint64_t black_pawns = b.piece_occ[PAWN] & b.occ[BLACK];
  st.side[WHITE].pawn_attacks = pawn_attack_set<WHITE>(white_pawns);
  st.side[BLACK].pawn_attacks = pawn_attack_set<BLACK>(black_pawns);
  st.side[WHITE].pushes = pawn_push_set<WHITE>(white_pawns, empty);
  st.side[BLACK].pushes = pawn_push_set<BLACK>(black_pawns, empty);

  piece_terms<WHITE>(b, st);
  piece_terms<BLACK>(b, st);
  king_danger<WHITE>(b, st);
  king_danger<BLACK>(b, st);

  int mid = st.mid, end = st.end;
  if (b.side == BLACK) {
    mid = -mid;
    end = -end;
  }
  const int phase = b.phase;
  static_assert(ENDGAME_PHASE == 1 << 7, "the taper divides by a shift");
  const int value = phase >= ENDGAME_PHASE ? end : (mid * (ENDGAME_PHASE - phase) + end * phase) >> 7;
  return value + tempo;
}

}  // namespace varnok
