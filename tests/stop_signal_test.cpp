// Signals that stop a run that writes files, from outside: whatever the
// moment, the run ends by the signal and prints nothing of its own, or it
// has completed and ends with 0; the status and the files always agree
// (the old files with the signal, the new ones with 0), and no temporary is
// left. Also a run that has nothing left to do but wait for a signal, which
// must not spin while it waits.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <random>

#include "support/child_process.hpp"
#include "support/command.hpp"
#include "support/process_state.hpp"
#include "support/random_seed.hpp"

namespace lattice {
namespace {

using testing::descriptorsInto;
using testing::LaunchSetup;
using testing::processState;
using testing::readFile;
using testing::ScratchDirectory;
using testing::sorted;
using testing::waitUntil;

// Generous: the sanitizer build on a loaded machine.
constexpr double kDeadlineSeconds = 60;

std::string oldContent(const std::string& name) { return "the user's own " + name; }

void plant(const ScratchDirectory& dir, const std::vector<std::string>& files) {
  for (const std::string& name : files) std::ofstream(dir.path(name)) << oldContent(name);
}

// The files are all as they were, or all replaced, and nothing else is there.
enum class Files { Old, New, Mixed };
Files filesNow(const ScratchDirectory& dir, const std::vector<std::string>& files) {
  int old = 0;
  for (const std::string& name : files) old += readFile(dir.path(name)) == oldContent(name);
  return old == static_cast<int>(files.size()) ? Files::Old : old == 0 ? Files::New : Files::Mixed;
}

// A run that writes files and lasts long enough to be stopped halfway.
struct WritingRun {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<std::string> files;  // the outputs, planted beforehand
};

void PrintTo(const WritingRun& run, std::ostream* out) { *out << run.name; }

const WritingRun kHeadlessRun{"Headless",
                              {"--headless", "--dump-pages", "DIR/pages.bin", "--trace-plots", "DIR/plots.txt"},
                              {"pages.bin", "plots.txt"}};
// Every commit a frame of 640 x 480: many seconds of work.
const WritingRun kGifRun{"GifBuildUp", {"--export", "DIR/long.gif", "--frames", "build", "--every", "1"}, {"long.gif"}};
const WritingRun kMp4Run{"Mp4BuildUp", {"--export", "DIR/long.mp4", "--frames", "build", "--every", "1"}, {"long.mp4"}};

class SignalDuringARun : public ::testing::TestWithParam<WritingRun> {};

// Any signal whose default is to end the process. (The real-time one is the
// lowest: qemu-user, which runs the suite on other CPUs, keeps the highest
// for itself.)
TEST_P(SignalDuringARun, EndsByItAndLeavesTheFilesAsTheyWere) {
  const WritingRun& run = GetParam();
  for (const int signal :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXFSZ, SIGVTALRM, SIGPROF, SIGRTMIN}) {
    SCOPED_TRACE(strsignal(signal));
    // A headless run takes a tenth of a second: one that is done before
    // it is caught halfway is tried again.
    bool caughtHalfway = false;
    for (int attempt = 0; attempt < 20 && !caughtHalfway; ++attempt) {
      ScratchDirectory dir;
      plant(dir, run.files);
      const pid_t pid = testing::startLattice(dir.inside(run.arguments));
      ASSERT_GT(pid, 0);
      // Its outputs open, named or not: the signals are caught and the
      // drawing has begun.
      const auto files = static_cast<int>(run.files.size());
      const bool opened = waitUntil([&] { return descriptorsInto(pid, dir.path("")) >= files; }, kDeadlineSeconds);
      kill(pid, SIGSTOP);
      waitUntil([&] { return processState(pid) == 'T' || processState(pid) == 'Z'; }, kDeadlineSeconds);
      caughtHalfway = opened && descriptorsInto(pid, dir.path("")) >= files;
      kill(pid, signal);
      kill(pid, SIGCONT);
      const int status = testing::waitForExitWithin(pid, kDeadlineSeconds);
      EXPECT_TRUE(status == 128 + signal || (!caughtHalfway && status == 0)) << status;
      EXPECT_EQ(sorted(dir.entries()), sorted(run.files));
      EXPECT_EQ(filesNow(dir, run.files), status == 0 ? Files::New : Files::Old);
    }
    EXPECT_TRUE(caughtHalfway);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, SignalDuringARun, ::testing::Values(kHeadlessRun, kGifRun, kMp4Run),
                         [](const ::testing::TestParamInfo<WritingRun>& info) { return info.param.name; });

// The instants of the replacement itself, hit exactly by a signal that the
// preloaded injector sends: once the last act has begun, it completes, and
// the run ends with 0 and the new files.
struct ReplaceMoment {
  WritingRun run;
  std::string moment;  // as the injector names it
};

void PrintTo(const ReplaceMoment& c, std::ostream* out) { *out << c.run.name << " at " << c.moment; }

class SignalDuringTheReplace : public ::testing::TestWithParam<ReplaceMoment> {};

TEST_P(SignalDuringTheReplace, CompletesIt) {
  ScratchDirectory dir;
  plant(dir, GetParam().run.files);
  LaunchSetup setup;
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  setup.standardError = errors[1];
  // Under an emulator the emulated program's loader must preload the shim;
  // the emulator's own, for another CPU, would say it cannot.
  const std::string preload = testing::runsUnderAnEmulator() ? "QEMU_SET_ENV=LD_PRELOAD=" : "LD_PRELOAD=";
  ScratchDirectory notes;  // apart, so that the run's directory holds its files alone
  const std::string note = notes.path("sent");
  setup.environment = {preload + LATTICE_SIGNAL_INJECTOR, "LATTICE_INJECT_SIGNAL_AT=" + GetParam().moment,
                       "LATTICE_INJECT_SIGNAL_NOTE=" + note,
                       // The sanitizers' runtime would insist on coming first.
                       "ASAN_OPTIONS=verify_asan_link_order=0"};
  const pid_t pid = testing::startLatticeWith(dir.inside(GetParam().run.arguments), setup);
  close(errors[1]);
  ASSERT_GT(pid, 0);
  const int status = testing::waitForExitWithin(pid, kDeadlineSeconds);
  char message[256] = "";
  const ssize_t length = read(errors[0], message, sizeof message - 1);
  close(errors[0]);
  // The signal came at that moment: a run it never reached ends the same way.
  EXPECT_EQ(readFile(note), GetParam().moment) << "no signal was sent at " << GetParam().moment;
  EXPECT_EQ(status, 0);
  EXPECT_LE(length, 0) << message;
  EXPECT_EQ(sorted(dir.entries()), sorted(GetParam().run.files));
  EXPECT_EQ(filesNow(dir, GetParam().run.files), Files::New);
}

const WritingRun kShortHeadlessRun{
    "Headless",
    {"--headless", "--keys", "700:enter", "--dump-pages", "DIR/pages.bin", "--trace-plots", "DIR/plots.txt"},
    {"pages.bin", "plots.txt"}};
const WritingRun kPngRun{"Png", {"--export", "DIR/page.png"}, {"page.png"}};

INSTANTIATE_TEST_SUITE_P(
    Moments, SignalDuringTheReplace,
    ::testing::Values(ReplaceMoment{kShortHeadlessRun, "fsync"}, ReplaceMoment{kShortHeadlessRun, "link"},
                      ReplaceMoment{kShortHeadlessRun, "rename"}, ReplaceMoment{kShortHeadlessRun, "renamed"},
                      ReplaceMoment{kPngRun, "fsync"}, ReplaceMoment{kPngRun, "link"}, ReplaceMoment{kPngRun, "rename"},
                      ReplaceMoment{kPngRun, "renamed"}),
    [](const ::testing::TestParamInfo<ReplaceMoment>& info) { return info.param.run.name + "_" + info.param.moment; });

// Signals at any moment of a short run: the status and the files agree.
TEST(SignalAtARandomMoment, StatusAndFilesAgree) {
  const testing::RandomSeed seed;
  SCOPED_TRACE(seed.note());
  std::mt19937 random(seed.value());
  for (const WritingRun& run : {kShortHeadlessRun, kPngRun}) {
    SCOPED_TRACE(run.name);
    // How long the run takes here, to spread the signals over it.
    const auto start = std::chrono::steady_clock::now();
    {
      ScratchDirectory dir;
      ASSERT_EQ(testing::runLattice(dir.inside(run.arguments)).status, 0);
    }
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::uniform_int_distribution<long> moment(0, length.count());
    for (int trial = 0; trial < 40; ++trial) {
      ScratchDirectory dir;
      plant(dir, run.files);
      const pid_t pid = testing::startLattice(dir.inside(run.arguments));
      ASSERT_GT(pid, 0);
      const long after = moment(random);
      std::this_thread::sleep_for(std::chrono::microseconds(after));
      kill(pid, SIGTERM);
      const int status = testing::waitForExitWithin(pid, kDeadlineSeconds);
      SCOPED_TRACE("after " + std::to_string(after) + " us");
      ASSERT_TRUE(status == 0 || status == 128 + SIGTERM) << status;
      EXPECT_EQ(filesNow(dir, run.files), status == 0 ? Files::New : Files::Old);
      EXPECT_EQ(sorted(dir.entries()), sorted(run.files));
    }
  }
}

// Where the file system can make an unnamed temporary, not even a signal
// that cannot be caught, or a crash, leaves one behind.
TEST(KilledRun, LeavesNoTemporary) {
  {
    ScratchDirectory probe;
    const int fd = open(probe.path("").c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) GTEST_SKIP() << "no unnamed temporary files here: " << std::strerror(errno);
    close(fd);
  }
  for (const int signal : {SIGKILL, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    SCOPED_TRACE(strsignal(signal));
    ScratchDirectory dir;
    plant(dir, kGifRun.files);
    const pid_t pid = testing::startLattice(dir.inside(kGifRun.arguments));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitUntil([&] { return descriptorsInto(pid, dir.path("")) >= 1; }, kDeadlineSeconds));
    kill(pid, signal);
    // Under the sanitizers a crash signal ends the run with their report.
    EXPECT_NE(testing::waitForExitWithin(pid, kDeadlineSeconds), 0);
    EXPECT_EQ(dir.entries(), kGifRun.files);
    EXPECT_EQ(filesNow(dir, kGifRun.files), Files::Old);
  }
}

// With no key left that could end it, a headless run can only wait for a
// signal: it must wait without using the CPU.
TEST(HeadlessWithoutKeysLeft, WaitsWithoutSpinning) {
  const std::vector<std::vector<std::string>> runs = {
      {"--headless"},
      {"--headless", "--keys", "644:enter"},
      // The last key is one that playback ignores.
      {"--headless", "--keys", "700:enter,710:x"},
      {"--headless", "--keys", "700:enter", "--trace-plots", "DIR/plots.txt"},
  };
  for (const auto& arguments : runs) {
    ScratchDirectory dir;
    SCOPED_TRACE(arguments.back());
    const pid_t pid = testing::startLattice(dir.inside(arguments));
    ASSERT_GT(pid, 0);
    // Once the drawing is over, two seconds in which the run uses at most a
    // tenth of a second of CPU time; a run that spins never has them.
    constexpr double kWindowSeconds = 2, kMostCpuSeconds = 0.1;
    double windowStartCpu = testing::cpuSeconds(pid);
    auto windowStart = std::chrono::steady_clock::now();
    const bool quiet = waitUntil(
        [&] {
          const double cpu = testing::cpuSeconds(pid);
          const auto now = std::chrono::steady_clock::now();
          if (cpu - windowStartCpu > kMostCpuSeconds) {
            windowStartCpu = cpu;
            windowStart = now;
          }
          return std::chrono::duration<double>(now - windowStart).count() >= kWindowSeconds;
        },
        120);
    EXPECT_TRUE(quiet) << "still using the CPU";
    kill(pid, SIGTERM);
    EXPECT_EQ(testing::waitForExitWithin(pid, kDeadlineSeconds), 128 + SIGTERM);
  }
}

}  // namespace
}  // namespace lattice
