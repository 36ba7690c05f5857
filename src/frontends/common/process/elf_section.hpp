#pragma once
// Reads one section of an ELF file without loading it: the version that an
// optional part carries is checked before any of the part's code (its
// constructors) can run. The file is outside input: every offset and size
// it gives is checked against the file before it is used.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lattice {

// The contents of the section called `name` in the ELF file open as `fd`
// (32 or 64 bits, either byte order), if it has one of at most `longest`
// bytes; nothing for a file that is no ELF file, or is cut short.
std::optional<std::string> readElfSection(int fd, std::string_view name, std::size_t longest);

}  // namespace lattice
