#pragma once
// Paths and messages between the program's narrow strings and Windows' wide
// ones. The command line arrives in the process's code page (UTF-8 where
// the program's manifest asks for it), so paths are converted from that.

#include <string>

namespace lattice {

std::wstring widePath(const std::string& path);
// The other way, in the same code page, so that widePath gives it back.
std::string narrowPath(const std::wstring& path);

// What GetLastError()'s code means, on one line, without the final full stop.
std::string systemMessage(unsigned long error);

}  // namespace lattice
