// Writes the manual page from its source and the option table:
//   lattice_man_page SOURCE PAGE
// Status 1, with the reason on standard error, when the source and the
// table do not agree.

#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/man_page.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lattice_man_page SOURCE PAGE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream source;
  source << in.rdbuf();
  if (!in) {
    std::cerr << "lattice_man_page: cannot read " << argv[1] << "\n";
    return 1;
  }
  const lattice::MadeManPage made = lattice::manPageFrom(source.str());
  if (!made.error.empty()) {
    std::cerr << "lattice_man_page: " << argv[1] << ": " << made.error << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << made.page;
  out.close();
  if (!out) {
    std::cerr << "lattice_man_page: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
