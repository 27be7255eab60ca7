/*
 * Checks the form of reply lines by splitting them at whitespace, matching the keywords at fixed
 * positions and testing the words between them; no board is consulted, so a well-formed but
 * illegal move passes.
 */
#include "uci/protocol_lines.h"

#include <cstring>
#include <sstream>

namespace varnok_test {

bool is_number(const std::string& w, bool sign) {
  size_t i = sign && !w.empty() && w[0] == '-' ? 1 : 0;
  // Rejects an empty word and a lone "-", which have no digit for the loop to test.
  if (i >= w.size()) return false;
  for (; i < w.size(); ++i)
    if (w[i] < '0' || w[i] > '9') return false;
  return true;
}

bool is_move_word(const std::string& w) {
  return (w.size() == 4 || (w.size() == 5 && std::strchr("nbrq", w[4]))) && w[0] >= 'a' && w[0] <= 'h' && w[1] >= '1' &&
         w[1] <= '8' && w[2] >= 'a' && w[2] <= 'h' && w[3] >= '1' && w[3] <= '8';
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  return w;
}

bool is_info_line(const std::string& line) {
  const std::vector<std::string> w = words_of(line);
  // Thirteen words reach up to "pv", so an empty variation passes; testing the count first also
  // keeps back() off an empty line.
  if (w.size() < 13 || line.back() != ' ') return false;
  if (w[0] != "info" || w[1] != "depth" || w[3] != "score" || w[6] != "nodes" || w[8] != "time" || w[10] != "nps" ||
      w[12] != "pv")
    return false;
  if (!is_number(w[2]) || (w[4] != "cp" && w[4] != "mate") || !is_number(w[5], true) || !is_number(w[7]) ||
      !is_number(w[9]) || !is_number(w[11]))
    return false;
  for (size_t i = 13; i < w.size(); ++i)
    if (!is_move_word(w[i])) return false;
  return true;
}

bool is_option_echo(const std::string& line) {
  // For "hash=128MB", 10 characters less the 7 of "hash=" and "MB" leave "128".
  if (line.rfind("hash=", 0) == 0 && line.size() > 7 && line.compare(line.size() - 2, 2, "MB") == 0)
    return is_number(line.substr(5, line.size() - 7));
  if (line.rfind("threads=", 0) == 0) return is_number(line.substr(8));
  return line == "ponder=0" || line == "ponder=1";
}

bool is_bestmove_line(const std::string& line) {
  const std::vector<std::string> w = words_of(line);
  if (w.size() != 2 && w.size() != 4) return false;
  if (w[0] != "bestmove" || (!is_move_word(w[1]) && w[1] != "(none)")) return false;
  // Splitting loses the spacing, so the line is rebuilt with single blanks to reject doubled,
  // leading or trailing ones.
  if (line != w[0] + " " + w[1] + (w.size() == 4 ? " " + w[2] + " " + w[3] : "")) return false;
  return w.size() == 2 || (w[2] == "ponder" && is_move_word(w[3]));
}

}  // namespace varnok_test
