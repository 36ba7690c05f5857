// Exports that cannot be written: a one-line message naming the problem,
// exit status 2, and nothing left behind, neither the file nor a temporary.
// Also what an export prints on a terminal (the signals are in
// stop_signal_test.cpp).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/child_process.hpp"
#include "support/command.hpp"

namespace lattice {
namespace {

using testing::CommandResult;
using testing::isOneLine;
using testing::runLattice;
using testing::ScratchDirectory;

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
  const CommandResult result = runLattice(dir.inside(GetParam().arguments));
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
        FailureCase{"PageOfAGif",
                    {"--export", "DIR/cartoon.gif", "--page", "2"},
                    "--page is for --export to .png, not for --export to .gif"},
        FailureCase{"PageOfAVideo", {"--export", "DIR/cartoon.mp4", "--page", "2"}, "--page is for --export to .png"},
        FailureCase{"BuildUpAsPng",
                    {"--export", "DIR/page.png", "--frames", "build"},
                    "--frames is for --export to .gif, .webp or .mp4"},
        FailureCase{"OddScaleOfAVideo", {"--export", "DIR/cartoon.mp4", "--scale", "3"}, "needs scale 1 or an even"},
        FailureCase{"VideoPastWhatDecodersTake",
                    {"--export", "DIR/cartoon.mp4", "--scale", "10"},
                    "--scale 10: an .mp4 takes scale 8 at most (2560x1920)"},
        FailureCase{
            "SecondsOfAWebp", {"--export", "DIR/cartoon.webp", "--seconds", "5"}, "--seconds is for --export to .mp4"},
        FailureCase{"SecondsOfABuildUp",
                    {"--export", "DIR/build.mp4", "--frames", "build", "--seconds", "5"},
                    "not for --export to .mp4 with --frames build"},
        FailureCase{"NoSeconds", {"--export", "DIR/cartoon.mp4", "--seconds", "0"}, "--seconds needs a number"},
        FailureCase{"TooManySeconds", {"--export", "DIR/cartoon.mp4", "--seconds", "3601"}, "--seconds needs"},
        FailureCase{"WithPageDump", {"--export", "DIR/cartoon.gif", "--dump-pages", "DIR/pages.bin"}, "--headless"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A disk that fills up: writes past a file-size limit fail with EFBIG, and
// the kernel's SIGXFSZ for them, which would end the process as `ulimit -f`
// leaves it, is no reason to stop either.
TEST(ExportFullDisk, FailsWithoutLeavingAFile) {
  for (const auto signal : {testing::FileSizeSignal::Default, testing::FileSizeSignal::Ignored})
    for (const std::string name :
         {"cartoon.gif", "build.gif", "cartoon.webp", "cartoon.mp4", "build.mp4", "page.png"}) {
      SCOPED_TRACE(name + (signal == testing::FileSizeSignal::Default ? ", SIGXFSZ as ulimit -f leaves it"
                                                                      : ", SIGXFSZ ignored"));
      ScratchDirectory dir;
      std::vector<std::string> arguments = {"--export", dir.path(name)};
      if (name.rfind("build.", 0) == 0) arguments.insert(arguments.end(), {"--frames", "build"});
      const CommandResult result = testing::runLatticeWithFileLimit(arguments, 2048, signal);
      EXPECT_EQ(result.status, 2);
      EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
      EXPECT_NE(result.standardError.find(name + ": cannot write file: File too large"), std::string::npos)
          << result.standardError;
      EXPECT_TRUE(dir.entries().empty());
    }
}

// The index goes in front of the data last, when the file grows by the
// index's size: a disk that fills up only then fails the export too.
TEST(ExportFullDisk, FailsWhenTheIndexMovesToTheFront) {
  const std::vector<std::string> video = {"--seconds", "0.5", "--keys", "700:enter"};
  ScratchDirectory reference;
  std::vector<std::string> arguments = {"--export", reference.path("cartoon.mp4")};
  arguments.insert(arguments.end(), video.begin(), video.end());
  ASSERT_EQ(runLattice(arguments).status, 0);
  const auto size = static_cast<long>(std::filesystem::file_size(reference.path("cartoon.mp4")));
  for (const auto signal : {testing::FileSizeSignal::Default, testing::FileSizeSignal::Ignored}) {
    ScratchDirectory dir;
    arguments[1] = dir.path("cartoon.mp4");
    const CommandResult result = testing::runLatticeWithFileLimit(arguments, size - 1, signal);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
    EXPECT_NE(result.standardError.find("cartoon.mp4: cannot write file: File too large"), std::string::npos)
        << result.standardError;
    EXPECT_TRUE(dir.entries().empty());
  }
}

// Memory that runs out in an encoder: the message says so, in the run's
// own words. (Not under the sanitizers, whose shadow memory alone passes
// any such limit.)
TEST(ExportOutOfMemory, SaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit";
#endif
  // The limit would bound the emulator's address space, not the program's.
  if (testing::runsUnderAnEmulator()) GTEST_SKIP() << "an emulator's memory is not the emulated program's";
  // The address space each run has: the MP4's holds FFmpeg's libraries too,
  // which the program loads with the video part.
  const std::pair<std::string, rlim_t> cases[] = {
      {"big.webp", 60}, {"big.webp", 100}, {"big.mp4", 200}, {"big.mp4", 300}};
  for (const auto& [name, megabytes] : cases) {
    SCOPED_TRACE(name + " in " + std::to_string(megabytes) + " MB");
    ScratchDirectory dir;
    testing::ChildSetup setup;
    setup.memory = megabytes << 20;
    const CommandResult result = testing::runLatticeAs({"--export", dir.path(name), "--scale", "8"}, setup);
    EXPECT_EQ(result.status, 2);
    // libx264 may have said that a malloc failed, on a line of its own.
    const std::string& error = result.standardError;
    const std::size_t lastLine = error.rfind('\n', error.size() >= 2 ? error.size() - 2 : 0);
    const std::string last = error.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    EXPECT_EQ(last, "lattice-cartoon: " + dir.path(name) + ": cannot write file: out of memory\n") << error;
    EXPECT_TRUE(dir.entries().empty());
  }
}

// On a terminal, a progress line from the start, rewritten in place, and
// the line that says what was written; a second of video is enough.
TEST(ExportProgress, ShowsOnATerminal) {
  for (const auto& [name, frames] : {std::pair{"cartoon.gif", "30 frames"}, std::pair{"cartoon.mp4", "42 frames"}}) {
    SCOPED_TRACE(name);
    ScratchDirectory dir;
    std::vector<std::string> arguments = {"--export", dir.path(name)};
    if (std::string(name).ends_with(".mp4")) arguments.insert(arguments.end(), {"--seconds", "1"});
    const CommandResult result = testing::runLatticeOnTerminal(arguments);
    EXPECT_EQ(result.status, 0);
    const std::string progress = "\rlattice-cartoon: " + dir.path(name) + ": drawing, commit 1\033[K";
    const std::size_t shown = result.standardError.find(progress);
    const std::size_t wrote =
        result.standardError.find("lattice-cartoon: wrote " + dir.path(name) + " (" + frames + ")");
    EXPECT_NE(shown, std::string::npos) << result.standardError;
    EXPECT_NE(wrote, std::string::npos) << result.standardError;
    EXPECT_LT(shown, wrote);
  }
}

}  // namespace
}  // namespace lattice
