/*
 * Fills the attack tables that the inline lookups of the header read. Sets on an empty board come
 * first, by walking step vectors from each square. The slider tables then store one walked set for
 * every arrangement of blockers that matters to a square, in a slot found by multiplying and
 * shifting, so that a later lookup costs one mask, one multiplication and one load. The
 * between-squares table is cut out of the empty-board sets. Each stage reads what earlier ones
 * wrote, so init_attack_tables() fixes the order.
 */
#include "core/attacks.h"

namespace varnok {

uint8_t popcnt_lookup[65536];
// Indexed by piece type plus 8 for black; the codes that name no piece (6, 7, 14, 15) keep empty
// sets.
uint64_t _b_piece_area[16][64];
attack_lookup_t bishop_attack_lookup[64];
attack_lookup_t rook_attack_lookup[64];
uint64_t _b_line[64][64];

namespace {

// Step vectors (row step, column step) by piece type, each list ended by (0, 0).
// Positive rows step towards rank 1, positive columns towards the h-file.
// A black pawn uses the pawn vectors with the row step negated.
const int attack_vec[6][9][2] = {
    {{-1, +1}, {-1, -1}, {0, 0}},
    {{+1, +2}, {+1, -2}, {-1, +2}, {-1, -2}, {+2, +1}, {-2, +1}, {+2, -1}, {-2, -1}, {0, 0}},
    {{+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}, {0, 0}},
    {{+1, 0}, {-1, 0}, {0, +1}, {0, -1}, {0, 0}},
    {{+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}, {+1, 0}, {-1, 0}, {0, +1}, {0, -1}, {0, 0}},
    {{+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}, {+1, 0}, {-1, 0}, {0, +1}, {0, -1}, {0, 0}},
};

// Multipliers of the slider lookups: 0-63 bishops, 64-127 rooks, by square.
// Each maps every occupancy subset of its square's mask to a slot of the
// square's block (64 - bits in mask as the shift) without a harmful collision.
// clang-format off
const uint64_t magic[128] = {
    0x04c4380860440140ull, 0x002002020a0c2000ull, 0x8021021400402002ull, 0x8004242280404200ull,
    0x0804030800108200ull, 0x2001040240080080ull, 0x0001040104400808ull, 0x0084808800900444ull,
    0x1200100411980200ull, 0x0000b01080908480ull, 0x0005088081020090ull, 0x1091041c21828802ull,
    0x0004020210240020ull, 0x3081011002101580ull, 0x1500408824100408ull, 0x2420020100880540ull,
    0x0860904002840122ull, 0x8022003110021082ull, 0x2042001004001820ull, 0x4a0800a402102440ull,
    0x0884000a00940008ull, 0x0912006022100200ull, 0x0411044200822000ull, 0x0002012101092100ull,
    0x00a0840808080800ull, 0x0204022004080801ull, 0x1118020001020200ull, 0x0022008028008002ull,
    0x2001001021004000ull, 0x4000820181004216ull, 0x00209122008c1000ull, 0x00c04206a0808400ull,
    0x0a01082000082001ull, 0x0449043088421004ull, 0x2000180600240c00ull, 0x000b200800030811ull,
    0x80840040101c0100ull, 0x8012080600204040ull, 0x0808880040010100ull, 0x0018309282010040ull,
    0x0428040484066080ull, 0x6202085404500200ull, 0x2400824240420800ull, 0x820400d148003400ull,
    0x4240200410404c00ull, 0x081116180a010040ull, 0x0c60084604a00040ull, 0x028102020a000049ull,
    0x400480842021c040ull, 0x0002020124421984ull, 0x4100410088041048ull, 0x0040800084040400ull,
    0x8200011002020416ull, 0x05480810010a0a11ull, 0x0010101148428000ull, 0xa002840802004040ull,
    0x0002020622020210ull, 0x0000228048280401ull, 0x0102500044041122ull, 0x4421100400420880ull,
    0x2803001c04104414ull, 0x0002453012108104ull, 0x0210c00508120441ull, 0x3040010400820040ull,
    0x8080102040008000ull, 0x5440041000200048ull, 0x008020008010000aull, 0x0200084200100420ull,
    0x0200081020040200ull, 0x0600019002002824ull, 0x040050811008020cull, 0x0100004881000126ull,
    0x0005800440008020ull, 0x2882002042090880ull, 0x0002802000801004ull, 0x0240808010000800ull,
    0x4480800800040082ull, 0x0408808004000200ull, 0x00ba0004a8020001ull, 0x1106000042040091ull,
    0x0020208010400080ull, 0x0022060045028020ull, 0x0020008020100080ull, 0x0202020008102041ull,
    0x0c50808008000400ull, 0x0068808002000400ull, 0x00510400c8100201ull, 0x400006000100a444ull,
    0x483424818008400aull, 0x8840008080200040ull, 0x0800100080802000ull, 0x0440100080800800ull,
    0x4000080080040080ull, 0x9124040080020080ull, 0x0089000300040e00ull, 0x080001020020488cull,
    0x9040002040800080ull, 0x80d0002001400242ull, 0x0000401901002002ull, 0x0030220901001000ull,
    0x0080580005003100ull, 0x0022006c0a001008ull, 0x0802301144001248ull, 0x0020010042000084ull,
    0x4ac0400084228004ull, 0x0010004020004000ull, 0x3110004020010100ull, 0x0598100009050020ull,
    0x4200080011010004ull, 0x0818020004008080ull, 0x02a0708102040008ull, 0x5201010080420004ull,
    0x100b124063800100ull, 0x7808200240048980ull, 0x8800200010008080ull, 0x1099201001000900ull,
    0x0100050010080100ull, 0x0400800200040080ull, 0x2040280190020400ull, 0x00100c0100608200ull,
    0x0000201241088202ull, 0x1040002042801b01ull, 0x0124090010200041ull, 0x0831002004081001ull,
    0x2003000800021005ull, 0x80010002040008c1ull, 0x0208008122081004ull, 0x4000008844002102ull,
};
// clang-format on

uint64_t bishop_attacks_table[5248];
// The size is the exact sum of the blocks: 4 corners of 4096 slots, 24 other edge squares of 2048
// and 36 inner squares of 1024 make 102400. A wider mask would overrun it.
uint64_t rook_attacks_table[102400];

// Ray walk from s for a slider type, stopping after the first square in `blockers`.
uint64_t slide(int type, int s, uint64_t blockers) {
  uint64_t set = 0;
  for (int v = 0; attack_vec[type][v][0] | attack_vec[type][v][1]; ++v) {
    int dy = attack_vec[type][v][0], dx = attack_vec[type][v][1];
    for (int y = row_of(s) + dy, x = col_of(s) + dx; on_board(y, x); y += dy, x += dx) {
      // Added before the blocker test, so the blocking square itself counts as attacked. The walk
      // knows no colours, so an own man there is included too.
      set |= bit(y * 8 + x);
      if (blockers & bit(y * 8 + x)) break;
    }
  }
  return set;
}

void init_piece_areas() {
  for (int c = 0; c < 2; ++c)
    for (int t = PAWN; t <= KING; ++t) {
      int code = t + 8 * c;
      bool sliding = t == BISHOP || t == ROOK || t == QUEEN;
      for (int s = 0; s < 64; ++s) {
        if (sliding) {
          _b_piece_area[code][s] = slide(t, s, 0);
          continue;
        }
        uint64_t set = 0;
        for (int v = 0; attack_vec[t][v][0] | attack_vec[t][v][1]; ++v) {
          // Code 8 is the black pawn, the one piece whose steps depend on colour: from square 52 a
          // white pawn attacks 43 and 45, a black one 59 and 61.
          int dy = code == 8 ? -attack_vec[t][v][0] : attack_vec[t][v][0];
          int y = row_of(s) + dy, x = col_of(s) + attack_vec[t][v][1];
          if (on_board(y, x)) set |= bit(y * 8 + x);
        }
        _b_piece_area[code][s] = set;
      }
    }
}

// The rook's relevant squares: its empty-board rays without each ray's edge square.
uint64_t rook_mask(int s) {
  uint64_t mask = 0;
  for (int v = 0; v < 4; ++v) {
    int dy = attack_vec[ROOK][v][0], dx = attack_vec[ROOK][v][1];
    // The loop tests the square after the current one, which leaves out the last square of each
    // ray. From square 0 this keeps 1 to 6 and 8 to 48 by eights, 12 squares.
    for (int y = row_of(s) + dy, x = col_of(s) + dx; on_board(y + dy, x + dx); y += dy, x += dx) mask |= bit(y * 8 + x);
  }
  return mask;
}

void init_slider_lookups(int type, attack_lookup_t* lookup, uint64_t* storage, const uint64_t* magics) {
  uint64_t* block = storage;
  for (int s = 0; s < 64; ++s) {
    // A bishop meets the board's rim only at the end of a ray, so the whole rim can be dropped. A
    // rook on the rim also slides along it, hence its own mask function.
    uint64_t mask = type == BISHOP ? _b_piece_area[BISHOP][s] & 0x007e7e7e7e7e7e00ull : rook_mask(s);
    int n = popcount(mask);
    lookup[s] = {block, mask, magics[s], 64 - n};
    // Walk all subsets of the mask (carry-rippler) and store their attack sets.
    uint64_t subset = 0;
    do {
      // Squares outside the mask need no entry of their own: a man on a ray's last square does not
      // change the set, as the ray ends there anyway.
      block[(subset * magics[s]) >> (64 - n)] = slide(type, s, subset);
      // Subtracting the mask steps to the next larger subset and returns to 0 after the full mask.
      // With mask 1010 in binary the subsets are 0000, 0010, 1000, 1010. The test comes last so
      // that the empty subset is stored too.
      subset = (subset - mask) & mask;
    } while (subset);
    block += uint64_t(1) << n;
  }
}

void init_lines() {
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      uint64_t range = 0;  // squares from min(a, b) up to but excluding max(a, b)
      for (int s = a < b ? a : b; s < (a < b ? b : a); ++s) range |= bit(s);
      uint64_t line = 0;
      // On a shared line both sets hold the squares between and beyond the two, but neither end;
      // the range removes those beyond. For 32 and 56 this leaves 40 and 48. Adjacent, equal or
      // unaligned squares give 0.
      if (_b_piece_area[ROOK][a] & bit(b))
        line = _b_piece_area[ROOK][a] & _b_piece_area[ROOK][b] & range;
      else if (_b_piece_area[BISHOP][a] & bit(b))
        line = _b_piece_area[BISHOP][a] & _b_piece_area[BISHOP][b] & range;
      _b_line[a][b] = line;
    }
}

}  // namespace

void init_attack_tables() {
  // Each count builds on the entry for i >> 1, already filled: 6 takes 0 plus the count of 3,
  // which is 2.
  for (int i = 0; i < 65536; ++i) popcnt_lookup[i] = static_cast<uint8_t>((i & 1) + popcnt_lookup[i >> 1]);

  // The bishop masks and the lines read the piece areas, and the table build of popcount() needs
  // the counts above to size the slider blocks.
  init_piece_areas();
  init_slider_lookups(BISHOP, bishop_attack_lookup, bishop_attacks_table, magic);
  init_slider_lookups(ROOK, rook_attack_lookup, rook_attacks_table, magic + 64);
  init_lines();
}

}  // namespace varnok
