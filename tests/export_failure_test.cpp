// Exports that cannot be written: a one-line message naming the problem,
// exit status 2, and nothing left behind, neither the file nor a temporary.
// Also what an export prints on a terminal and what a signal leaves.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "support/child_process.hpp"
#include "support/command.hpp"

namespace lattice {
namespace {

using testing::CommandResult;
using testing::runLattice;
using testing::ScratchDirectory;

bool isOneLine(const std::string& text) {
  return text.rfind("lattice-cartoon: ", 0) == 0 && text.find('\n') == text.size() - 1;
}

struct FailureCase {
  std::string name;
  std::vector<std::string> arguments;  // "DIR/" is replaced by the scratch directory
  std::string message;                 // a part of the message
};

// Test names carry the case's name; gtest would print its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ExportFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ExportFailure, SaysWhyAndLeavesNothing) {
  ScratchDirectory dir;
  ASSERT_EQ(mkdir(dir.path("folder.gif").c_str(), 0755), 0);
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& a : arguments)
    if (a.rfind("DIR/", 0) == 0) a = dir.path(a.substr(4));
  const CommandResult result = runLattice(arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
  EXPECT_NE(result.standardError.find(GetParam().message), std::string::npos) << result.standardError;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder.gif"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailure,
    ::testing::Values(
        FailureCase{"UnknownExtension", {"--export", "DIR/cartoon.jpg"}, "cartoon.jpg: unknown export format"},
        FailureCase{"NoExtension", {"--export", "DIR/cartoon"}, "unknown export format"},
        FailureCase{"MissingDirectory", {"--export", "DIR/missing/cartoon.gif"}, "cannot create file"},
        FailureCase{"TargetIsADirectory", {"--export", "DIR/folder.gif"}, "is a directory"},
        FailureCase{"PageOutOfRange", {"--export", "DIR/page.png", "--page", "8"}, "--page"},
        FailureCase{"PageOfAGif", {"--export", "DIR/cartoon.gif", "--page", "2"}, "--page needs a .png"},
        FailureCase{"BuildUpAsPng", {"--export", "DIR/page.png", "--frames", "build"}, "needs a .gif"},
        FailureCase{"WithPageDump", {"--export", "DIR/cartoon.gif", "--dump-pages", "DIR/pages.bin"}, "--headless"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A disk that fills up: writes past a file-size limit fail with EFBIG.
TEST(ExportFullDisk, FailsWithoutLeavingAFile) {
  for (const std::string name : {"cartoon.gif", "build.gif", "page.png"}) {
    SCOPED_TRACE(name);
    ScratchDirectory dir;
    std::vector<std::string> arguments = {"--export", dir.path(name)};
    if (name == "build.gif") arguments.insert(arguments.end(), {"--frames", "build"});
    const CommandResult result = testing::runLatticeWithFileLimit(arguments, 2048);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
    EXPECT_NE(result.standardError.find(name + ": cannot write file: File too large"), std::string::npos)
        << result.standardError;
    EXPECT_TRUE(dir.entries().empty());
  }
}

TEST(ExportProgress, ShowsOnATerminal) {
  ScratchDirectory dir;
  const CommandResult result = testing::runLatticeOnTerminal({"--export", dir.path("cartoon.gif")});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.standardError.find("lattice-cartoon: wrote " + dir.path("cartoon.gif") + " (6 frames)"),
            std::string::npos)
      << result.standardError;
}

// Stopped by a signal halfway, an export removes its temporary file and ends
// by that signal.
TEST(ExportInterrupted, LeavesNoFileAndEndsByTheSignal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScratchDirectory dir;
    // Every commit a frame of 640 x 480: many seconds of work.
    const pid_t pid = testing::startLattice({"--export", dir.path("long.gif"), "--frames", "build", "--every", "1"});
    ASSERT_GT(pid, 0);
    // The temporary file appears once the signals are caught.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (dir.entries().empty() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(dir.entries().empty());
    kill(pid, signal);
    EXPECT_EQ(testing::waitForExit(pid), 128 + signal);
    EXPECT_TRUE(dir.entries().empty());
  }
}

}  // namespace
}  // namespace lattice
