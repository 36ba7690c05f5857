// The complete scene pinned by recorded runs: the SHA-256 of the page dump
// and of the plot trace. The other exactness tests compare one rendition
// with another (x87 against software, ARM against x86-64, the scene against
// a second rendition of its rules); a change that moves them all the same
// way fails only here.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/command.hpp"

namespace lattice {
namespace {

using testing::runLattice;
using testing::ScratchDirectory;

// sha256sum from coreutils, which every Debian system has.
std::string sha256Of(const std::string& path) {
  const std::string command = "sha256sum '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char digest[65] = {};
  const std::size_t read = std::fread(digest, 1, 64, pipe);
  pclose(pipe);
  return std::string(digest, read);
}

struct RecordedRun {
  const char* keys;
  const char* pagesSha256;
  const char* traceSha256;
};

class PinnedScene : public ::testing::TestWithParam<RecordedRun> {};

TEST_P(PinnedScene, DrawsTheRecordedPagesAndPlots) {
  const RecordedRun& run = GetParam();
  ScratchDirectory dir;
  std::vector<std::string> arguments = {"--headless", "--dump-pages", dir.path("pages.bin"), "--trace-plots",
                                        dir.path("plots.txt")};
  if (*run.keys != '\0') arguments.insert(arguments.end(), {"--keys", run.keys});
  ASSERT_EQ(runLattice(arguments).status, 0);
  EXPECT_EQ(sha256Of(dir.path("pages.bin")), run.pagesSha256);
  EXPECT_EQ(sha256Of(dir.path("plots.txt")), run.traceSha256);
}

INSTANTIATE_TEST_SUITE_P(Runs, PinnedScene,
                         ::testing::Values(
                             // The whole drawing: 15,120 steps, 137,100 points.
                             RecordedRun{"", "85fe9b440558d7723dd904286eae42e0e03b2ac686cfa2c562d83a320dfbc4cc",
                                         "5f87daebbf910872f5547ca27a317d4d67b322eb658304ef3beed583d17b58bc"},
                             // Enter at the 644th poll: the drawing cut short, playback from there.
                             RecordedRun{"644:enter",
                                         "061457166d9c4fcb8fc7384291f0b0b8e83b73d989eae0d8ad1ea3118f072136",
                                         "967f1f789884e01b15411675cac32dd01b5795c2b29c5efd4b17bef0cbf2bd27"}),
                         [](const ::testing::TestParamInfo<RecordedRun>& info) {
                           return *info.param.keys == '\0' ? std::string("CompleteScene")
                                                           : std::string("EnterAtPoll644");
                         });

}  // namespace
}  // namespace lattice
