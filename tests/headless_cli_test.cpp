// The headless command line, from outside: the formats of --dump-pages and
// --trace-plots, scripted keys, and the errors that must write nothing (the
// signals are in stop_signal_test.cpp).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/child_process.hpp"
#include "support/command.hpp"

namespace lattice {
namespace {

using testing::readFile;
using testing::runLattice;
using testing::ScratchDirectory;

constexpr std::size_t kDumpBytes = 8 * 64000;

bool isBlack(const std::string& bytes, std::size_t from, std::size_t count) {
  return bytes.find_first_not_of('\0', from) >= from + count;
}

TEST(HeadlessCli, DumpsTheEightPagesOfTheCompleteScene) {
  ScratchDirectory dir;
  const auto result = runLattice({"--headless", "--dump-pages", dir.path("pages.bin")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "");
  const std::string pages = readFile(dir.path("pages.bin"));
  ASSERT_EQ(pages.size(), kDumpBytes);
  for (std::size_t page = 0; page <= 6; ++page) EXPECT_FALSE(isBlack(pages, page * 64000, 64000)) << page;
  EXPECT_TRUE(isBlack(pages, 7 * 64000, 64000));
  EXPECT_EQ(pages.find_first_not_of(std::string("\0\x09\x0c", 3)), std::string::npos);
  // Page 0 shows the page that the last commit selected: commit n from 2 on
  // selects frame page ((n - 2) mod 6) + 1, so commit 15120 selects page 5.
  EXPECT_TRUE(pages.compare(0, 64000, pages, 5 * 64000, 64000) == 0);
  EXPECT_FALSE(pages.compare(0, 64000, pages, 6 * 64000, 64000) == 0);
  EXPECT_EQ(dir.entries().size(), 1u);  // no temporary left beside it
}

TEST(HeadlessCli, EnterAtACommitStopsTheDrawingThere) {
  ScratchDirectory dir;
  ASSERT_EQ(runLattice({"--headless", "--keys", "643:enter", "--dump-pages", dir.path("643")}).status, 0);
  ASSERT_EQ(runLattice({"--headless", "--keys", "644:enter", "--dump-pages", dir.path("644")}).status, 0);
  ASSERT_EQ(runLattice({"--headless", "--keys", "5000:enter", "--dump-pages", dir.path("5000")}).status, 0);
  const std::string at643 = readFile(dir.path("643")), at644 = readFile(dir.path("644")),
                    at5000 = readFile(dir.path("5000"));
  ASSERT_EQ(at643.size(), kDumpBytes);
  EXPECT_TRUE(isBlack(at643, 0, kDumpBytes));
  EXPECT_FALSE(isBlack(at644, 0, kDumpBytes));
  EXPECT_NE(at644, at5000);
}

TEST(HeadlessCli, TracesEveryPlotWithItsStoredBits) {
  ScratchDirectory dir;
  const auto result = runLattice(
      {"--headless", "--keys", "1200:enter", "--trace-plots", dir.path("trace"), "--dump-pages", dir.path("pages")});
  ASSERT_EQ(result.status, 0);
  std::istringstream trace(readFile(dir.path("trace")));
  std::string line;
  std::size_t lines = 0;
  unsigned long lastStep = 1;
  const std::regex format("([0-9]+) [0-9a-f]{8} [0-9a-f]{8} (9|12)");
  std::smatch match;
  while (std::getline(trace, line)) {
    ASSERT_TRUE(std::regex_match(line, match, format)) << line;
    const unsigned long step = std::stoul(match[1]);
    ASSERT_TRUE(step == lastStep || step == lastStep + 1) << line;
    lastStep = step;
    if (++lines == 1) {
      EXPECT_EQ(line, "1 c2940000 c2960000 9");  // (-74, -75): the first rung's axis point
    }
  }
  EXPECT_EQ(lastStep, 1200u);
  // A node star is 504 steps: two edges of 93 rungs of six plots, the figure
  // (7 circles of 40, 218 rings of 12), the third edge. Steps 1009 to 1200
  // are two edges and six circles of the third star.
  const std::size_t star = 3 * 93 * 6 + 7 * 40 + 218 * 12;
  EXPECT_EQ(lines, 2 * star + 2 * 93 * 6 + 6 * 40);
}

// Playback plots nothing, so the trace is whole when the drawing ends: a run
// that plays back until it is stopped has written it by then.
TEST(HeadlessCli, TheTraceIsWrittenWhenTheDrawingEnds) {
  ScratchDirectory dir;
  ASSERT_EQ(runLattice({"--headless", "--keys", "1200:enter", "--trace-plots", dir.path("ended"), "--dump-pages",
                        dir.path("pages")})
                .status,
            0);
  const pid_t pid = testing::startLattice({"--headless", "--keys", "1200:enter", "--trace-plots", dir.path("playing")});
  ASSERT_GT(pid, 0);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (readFile(dir.path("playing")).empty() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string playing = readFile(dir.path("playing"));
  // Still playing back: the trace is not the run's last act.
  EXPECT_EQ(kill(pid, SIGKILL), 0);
  EXPECT_EQ(testing::waitForExit(pid), 128 + SIGKILL);
  EXPECT_FALSE(playing.empty());
  EXPECT_TRUE(playing == readFile(dir.path("ended")));
}

TEST(HeadlessCli, ARunTimeErrorReportsOnStandardOutputOnly) {
  std::string keys;
  for (int frame = 1; frame <= 124; ++frame) keys += std::to_string(15120 + 2 * frame - 1) + ":left,";
  keys.pop_back();
  const auto result = runLattice({"--headless", "--keys", keys});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(std::regex_match(result.standardOutput,
                               std::regex("\r\nOverflow in module LATTICE  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << result.standardOutput;
  EXPECT_EQ(result.standardError, "");
}

TEST(HeadlessCli, BadCommandLinesFailWithOneLineAndWriteNothing) {
  ScratchDirectory dir;
  const std::string out = dir.path("out.bin");
  const std::vector<std::vector<std::string>> bad = {
      {"--headless", "--dump-pages", out, "--bogus"},
      {"--headless", "--dump-pages", out, "--keys", "12:return"},
      {"--headless", "--dump-pages", out, "--keys", "0:enter"},
      {"--headless", "--dump-pages", out, "--keys"},
      {"--dump-pages", out},
      {"--headless", "--trace-plots", out, "--dump-pages", dir.path("missing/dir/pages.bin")},
      {"--headless", "--dump-pages", dir.path("")},
      // The screensaver's options: a window id that X could not have made,
      // and a restart time without a window to draw in, or out of range.
      {"--window-id", "zz"},
      {"-window-id", "0"},
      {"--window-id", "0x"},
      {"--window-id", "0x100000000"},
      {"-window-id"},
      {"--root=yes"},
      {"--restart-after", "5"},
      {"--window", "--restart-after", "5"},
      {"--root", "--restart-after", "0"},
      {"--root", "--restart-after", "1441"},
      {"--root", "--headless", "--dump-pages", out, "--restart-after", "1"},
      // How the window scales: a way it does not know, none, or another
      // frontend than the window.
      {"--scaling", "wide"},
      {"--scaling"},
      {"--headless", "--dump-pages", out, "--scaling", "integer"},
      {"--terminal", "--scaling", "stretch"},
  };
  for (const auto& arguments : bad) {
    const auto result = runLattice(arguments);
    std::string joined;
    for (const auto& a : arguments) joined += a + " ";
    EXPECT_EQ(result.status, 2) << joined;
    EXPECT_EQ(result.standardOutput, "") << joined;
    EXPECT_TRUE(std::regex_match(result.standardError, std::regex("lattice-cartoon: [^\n]+\n")))
        << result.standardError;
    EXPECT_TRUE(dir.entries().empty()) << joined;
  }
}

TEST(HeadlessCli, HelpAndVersion) {
  const auto help = runLattice({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--headless", "--keys", "--dump-pages", "--trace-plots", "--help", "--version"})
    EXPECT_NE(help.standardOutput.find(option), std::string::npos) << option;
  const auto version = runLattice({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.standardOutput, std::regex("lattice-cartoon [0-9]+\\.[0-9]+\\.[0-9]+\n")));
}

}  // namespace
}  // namespace lattice

namespace lattice {
namespace {

// A disk that fills up (a file-size limit, as `ulimit -f` sets it, with the
// SIGXFSZ it brings): one line, status 2, nothing left.
TEST(HeadlessFullDisk, FailsWithOneLineAndLeavesNothing) {
  for (const auto signal : {testing::FileSizeSignal::Default, testing::FileSizeSignal::Ignored}) {
    SCOPED_TRACE(signal == testing::FileSizeSignal::Default ? "SIGXFSZ as ulimit -f leaves it" : "SIGXFSZ ignored");
    ScratchDirectory dir;
    const auto result =
        testing::runLatticeWithFileLimit({"--headless", "--dump-pages", dir.path("pages.bin")}, 2048, signal);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.standardError,
              "lattice-cartoon: " + dir.path("pages.bin") + ": cannot write file: File too large\n");
    EXPECT_TRUE(dir.entries().empty());
  }
}

}  // namespace
}  // namespace lattice
