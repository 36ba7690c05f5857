// Outputs that fight back: a reader that stops reading, a reader that is
// gone, a FIFO that nobody opens, a video into a pipe, a full device under
// the run-time error report. No run hangs, none reports a failure as a
// success, and one that a signal ends prints nothing of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <random>
#include <regex>
#include <thread>

#include "support/child_process.hpp"
#include "support/command.hpp"
#include "support/process_state.hpp"
#include "support/random_seed.hpp"

namespace lattice {
namespace {

using testing::CommandResult;
using testing::LaunchSetup;
using testing::processState;
using testing::ScratchDirectory;
using testing::waitUntil;

constexpr double kDeadlineSeconds = 60;

// Where a run writes: standard output on a pipe, or a FIFO in the scratch
// directory ("OUT" in the arguments).
enum class Channel { Pipe, Fifo };

struct StalledCase {
  std::string name;
  std::vector<std::string> arguments;  // "OUT" is the output
  std::string pipeName;                // what OUT is for a pipe: "-", or "LINK" for a link to /dev/stdout
  std::string fifoName;                // the name of the FIFO (or of the link) in the scratch directory
};

void PrintTo(const StalledCase& c, std::ostream* out) { *out << c.name; }

const std::vector<StalledCase> kOutputs = {
    {"PageDump", {"--headless", "--dump-pages", "OUT"}, "-", "pages.fifo"},
    {"PlotTrace", {"--headless", "--keys", "700:enter", "--trace-plots", "OUT"}, "-", "plots.fifo"},
    {"Gif", {"--export", "OUT"}, "LINK", "cartoon.gif"},
    {"GifBuildUp", {"--export", "OUT", "--frames", "build"}, "LINK", "build.gif"},
    {"Webp", {"--export", "OUT"}, "LINK", "cartoon.webp"},
    {"Png", {"--export", "OUT", "--scale", "4"}, "LINK", "page.png"},
};

std::vector<std::string> withOutput(std::vector<std::string> arguments, const std::string& output) {
  for (std::string& a : arguments)
    if (a == "OUT") a = output;
  return arguments;
}

// What the child wrote on standard error, once it has ended.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

struct Started {
  pid_t pid = -1;
  int reader = -1;  // the output's read end, never read
  int errors = -1;  // the child's standard error
};

// Starts the run with its output on a pipe or FIFO of one page, which a few
// writes fill, and a reader that never reads.
Started startStalled(const StalledCase& c, Channel channel, const ScratchDirectory& dir) {
  Started started;
  int errors[2], output[2] = {-1, -1};
  if (pipe(errors) != 0) return started;
  LaunchSetup setup;
  setup.standardError = errors[1];
  std::string path = c.pipeName;
  // An export's format is in its name: a link gives /dev/stdout one.
  if (channel == Channel::Pipe && path == "LINK") {
    path = dir.path(c.fifoName);
    if (symlink("/dev/stdout", path.c_str()) != 0) return started;
  }
  if (channel == Channel::Pipe) {
    if (pipe(output) != 0) return started;
    started.reader = output[0];
    setup.standardOutput = output[1];
  } else {
    path = dir.path(c.fifoName);
    if (mkfifo(path.c_str(), 0600) != 0) return started;
    started.reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  }
  fcntl(started.reader, F_SETPIPE_SZ, 4096);
  started.pid = testing::startLatticeWith(withOutput(c.arguments, path), setup);
  close(errors[1]);
  if (output[1] >= 0) close(output[1]);
  started.errors = errors[0];
  return started;
}

class StalledReader : public ::testing::TestWithParam<StalledCase> {};

// Blocked on the full pipe, or at any moment before: SIGTERM ends it, by
// SIGTERM, silently.
TEST_P(StalledReader, SigtermEndsTheRun) {
  const testing::RandomSeed seed;
  SCOPED_TRACE(seed.note());
  std::mt19937 random(seed.value());
  for (const Channel channel : {Channel::Pipe, Channel::Fifo}) {
    for (const bool blocked : {true, false}) {
      SCOPED_TRACE(std::string(channel == Channel::Pipe ? "pipe" : "FIFO") +
                   (blocked ? ", blocked on it" : ", at a random moment"));
      ScratchDirectory dir;
      const Started run = startStalled(GetParam(), channel, dir);
      ASSERT_GT(run.pid, 0);
      ASSERT_GE(run.reader, 0);
      if (blocked) {
        // Bytes in the pipe and the run asleep: it waits for room.
        EXPECT_TRUE(waitUntil(
            [&] {
              int queued = 0;
              return ioctl(run.reader, FIONREAD, &queued) == 0 && queued > 0 && processState(run.pid) == 'S';
            },
            kDeadlineSeconds));
      }
      const int after = blocked ? 0 : std::uniform_int_distribution(0, 100000)(random);
      SCOPED_TRACE("signalled after " + std::to_string(after) + " us more");
      std::this_thread::sleep_for(std::chrono::microseconds(after));
      kill(run.pid, SIGTERM);
      EXPECT_EQ(testing::waitForExitWithin(run.pid, kDeadlineSeconds), 128 + SIGTERM);
      EXPECT_EQ(drain(run.errors), "");
      close(run.reader);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, StalledReader, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<StalledCase>& info) { return info.param.name; });

class GoneReader : public ::testing::TestWithParam<StalledCase> {};

// The reader has left (as `| head -c 100` leaves): the run ends by SIGPIPE,
// as every command in a pipeline does, and says nothing more.
TEST_P(GoneReader, EndsBySigpipeSilently) {
  ScratchDirectory dir;
  std::string path = GetParam().pipeName;
  if (path == "LINK") {
    path = dir.path(GetParam().fifoName);
    ASSERT_EQ(symlink("/dev/stdout", path.c_str()), 0);
  }
  int output[2], errors[2];
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(pipe(errors), 0);
  close(output[0]);
  LaunchSetup setup;
  setup.standardOutput = output[1];
  setup.standardError = errors[1];
  const pid_t pid = testing::startLatticeWith(withOutput(GetParam().arguments, path), setup);
  close(output[1]);
  close(errors[1]);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(testing::waitForExitWithin(pid, kDeadlineSeconds), 128 + SIGPIPE);
  EXPECT_EQ(drain(errors[0]), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, GoneReader, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<StalledCase>& info) { return info.param.name; });

// A FIFO that nobody opens: the run waits in open(), and a signal there
// ends it without a message about the interrupted call.
TEST(FifoWithoutReader, ASignalEndsTheWaitSilently) {
  for (const StalledCase& c : {kOutputs[0], kOutputs[2]}) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    const std::string path = dir.path(c.fifoName);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    LaunchSetup setup;
    setup.standardError = errors[1];
    const pid_t pid = testing::startLatticeWith(withOutput(c.arguments, path), setup);
    close(errors[1]);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitUntil([&] { return processState(pid) == 'S'; }, kDeadlineSeconds));
    kill(pid, SIGTERM);
    EXPECT_EQ(testing::waitForExitWithin(pid, kDeadlineSeconds), 128 + SIGTERM);
    EXPECT_EQ(drain(errors[0]), "");
  }
}

// An MP4 is finished by going back into the file: a pipe or a FIFO, where
// that fails, is refused before anything is sent, never written unplayable.
TEST(Mp4IntoAPipe, IsRefused) {
  for (const Channel channel : {Channel::Pipe, Channel::Fifo}) {
    SCOPED_TRACE(channel == Channel::Pipe ? "pipe" : "FIFO");
    ScratchDirectory dir;
    const Started run = startStalled({"Mp4", {"--export", "OUT"}, "LINK", "cartoon.mp4"}, channel, dir);
    ASSERT_GT(run.pid, 0);
    EXPECT_EQ(testing::waitForExitWithin(run.pid, kDeadlineSeconds), 2);
    const std::string message = drain(run.errors);
    EXPECT_TRUE(std::regex_match(message, std::regex("lattice-cartoon: [^\n]*cannot be written to a pipe[^\n]*\n")))
        << message;
    int queued = -1;
    EXPECT_EQ(ioctl(run.reader, FIONREAD, &queued), 0);
    EXPECT_EQ(queued, 0);
    close(run.reader);
  }
}

// The run-time error report that cannot be given (standard output on a
// full device) is a failure: status 2 and one line that says so, as --help
// does in the same case.
TEST(ReportOnAFullDevice, IsAFailure) {
  std::string keys;
  for (int frame = 1; frame <= 124; ++frame) keys += std::to_string(15120 + 2 * frame - 1) + ":left,";
  keys.pop_back();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--headless", "--keys", keys}, std::vector<std::string>{"--help"}}) {
    SCOPED_TRACE(arguments[0]);
    testing::ChildSetup setup;
    setup.standardOutput = "/dev/full";
    const CommandResult result = testing::runLatticeAs(arguments, setup);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(std::regex_match(result.standardError, std::regex("lattice-cartoon: [^\n]*No space left on device\n")))
        << result.standardError;
  }
}

}  // namespace
}  // namespace lattice
