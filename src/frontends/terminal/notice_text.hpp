#pragma once
// A notice written over the black picture in a terminal: the lines centred
// on a screen of `columns` by `rows` cells, each broken at its spaces where
// it is wider than the screen, cut where a word alone is wider, and as many
// as fit.

#include <string>
#include <string_view>
#include <vector>

namespace lattice {

// The lines of `text` (separated by '\n') as they fit `columns`.
std::vector<std::string> fitNotice(std::string_view text, int columns);

// Appends to `out` the cursor moves and text of the notice, in the colours
// that `sgr` sets (SGR parameters, such as "0;37;40").
void appendNotice(std::string_view text, int columns, int rows, std::string_view sgr, std::string& out);

}  // namespace lattice
