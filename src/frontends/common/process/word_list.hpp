#pragma once
// Words listed in a sentence, as the messages and --help write them:
// "a", "a or b", "a, b or c" (or with "and").

#include <string>
#include <string_view>
#include <vector>

namespace lattice {

inline std::string wordList(const std::vector<std::string>& words, std::string_view conjunction = "or") {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i + 1 == words.size() && i) {
      text += ' ';
      text += conjunction;
      text += ' ';
    } else if (i) {
      text += ", ";
    }
    text += words[i];
  }
  return text;
}

}  // namespace lattice
