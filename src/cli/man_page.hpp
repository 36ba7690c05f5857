#pragma once
// The manual page's OPTIONS section from the option table: in the page's
// source (docs/lattice-cartoon.1.in) each option's paragraph opens with a
// line "@OPTION NAME@", which becomes the paragraph's tag (the option's
// spellings and argument) and, for an option of some runs only, the words
// "For RUNS" as --help and the refusals say them, the source going on
// right after them ("For the terminal" then ": how it shows ...").

#include <string>
#include <string_view>

namespace lattice {

struct MadeManPage {
  std::string page;
  std::string error;  // empty when every row has its one paragraph and every line names a row
};

MadeManPage manPageFrom(std::string_view source);

}  // namespace lattice
