// search/score.h: the score scale of the searches: mate scores, their distance
// from the root, and the bounds past which a score means mate.
#pragma once

namespace varnok {

// Being mated at the root scores -MATE_SCORE; a mate found ply plies below the
// root scores MATE_SCORE - ply. Every search score and window bound lies in
// [-MATE_SCORE, MATE_SCORE + 1], so MATE_SCORE also serves as the infinite window.
constexpr int MATE_SCORE = 30000;

// The score of the side to move at ply when it is mated there, and of a mate
// given at ply.
constexpr int mated_in(int ply) { return ply - MATE_SCORE; }
constexpr int mate_in(int ply) { return MATE_SCORE - ply; }

// Scores beyond these bounds are mate scores (the bounds are not symmetric).
constexpr int MATE_SCORE_HIGH = 29863;
constexpr int MATE_SCORE_LOW = -29879;

// Moves to the mate that a winning mate score announces (as the info line
// counts them); 0 for any other score.
constexpr int mate_in_moves(int s) { return s > MATE_SCORE_HIGH ? (MATE_SCORE - s + 1) / 2 : 0; }

// Not a mate score.
constexpr bool ordinary_score(int s) { return s >= MATE_SCORE_LOW && s <= MATE_SCORE_HIGH; }

// Mate-distance pruning: narrow the window to the scores a node at ply can
// still reach (none below being mated there, none above mate_in(ply) + 1).
// True when nothing is left between alpha and beta.
inline bool mate_distance_closes(int& alpha, int& beta, int ply) {
  if (alpha < mated_in(ply)) alpha = mated_in(ply);
  if (beta > mate_in(ply) + 1) beta = mate_in(ply) + 1;
  return alpha >= beta;
}

}  // namespace varnok
