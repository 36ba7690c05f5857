// Which terminals can show the picture: those whose cursor can be sent to a
// cell, as TERM and the terminfo database tell.

#include "frontends/terminal/cursor_addressing.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lattice {
namespace {

TEST(CursorAddressing, FromTermAndTheTerminfoDatabase) {
  const struct {
    const char* term;
    bool addressable;
  } cases[] = {
      {nullptr, false},  // nothing says what the terminal is
      {"", false},
      {"dumb", false},
      {"xterm", true},
      {"xterm-256color", true},
      {"vt100", true},
      {"linux", true},
      {"lattice-no-such-terminal", true},  // unknown to terminfo: one of the common ANSI ones
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "(unset)");
    EXPECT_EQ(terminalAddressesCursor(c.term, -1), c.addressable);
  }
}

// A terminal that terminfo knows and that has no cursor addressing: a
// printing terminal, compiled into a database of the test's own.
TEST(CursorAddressing, AKnownTerminalWithoutCupIsRefused) {
  std::string directory = (std::filesystem::temp_directory_path() / "lattice-terminfo-XXXXXX").string();
  ASSERT_NE(mkdtemp(directory.data()), nullptr);
  const std::string source = directory + "/printer.src";
  std::ofstream(source) << "lattice-printer|a printing terminal,\n\tbel=^G, cr=\\r, cols#80, cud1=\\n, ind=\\n,\n"
                        << "lattice-screen|the same with cup,\n\tcup=\\E[%i%p1%d;%p2%dH, use=lattice-printer,\n";
  const std::string compile = "tic -x -o '" + directory + "' '" + source + "'";
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
  setenv("TERMINFO", directory.c_str(), 1);
  const bool printer = terminalAddressesCursor("lattice-printer", -1);
  const bool screen = terminalAddressesCursor("lattice-screen", -1);
  unsetenv("TERMINFO");
  std::filesystem::remove_all(directory);
  EXPECT_FALSE(printer);
  EXPECT_TRUE(screen);
}

}  // namespace
}  // namespace lattice
