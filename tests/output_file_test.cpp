// Where the outputs go, from outside: a path is opened as any program opens
// it. Devices, FIFOs and standard output get the bytes as they are written;
// symbolic links are followed; only a regular file is replaced, whole, and it
// keeps its mode and owner; a file the user may not write is left alone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "support/child_process.hpp"
#include "support/command.hpp"
#include "support/video_file.hpp"

namespace lattice {
namespace {

using testing::ChildSetup;
using testing::CommandResult;
using testing::isOneLine;
using testing::readFile;
using testing::runLattice;
using testing::runLatticeAs;
using testing::ScratchDirectory;
using testing::sorted;

constexpr std::size_t kDumpBytes = 8 * 64000;

// A short drawing: the page dump and the plot trace of its first 700 steps.
std::vector<std::string> dumpTo(const std::string& path) {
  return {"--headless", "--keys", "700:enter", "--dump-pages", path};
}

// The same run's outputs written to plain new files, to compare with.
struct Reference {
  std::string pages, trace;
};

const Reference& reference() {
  static const Reference made = [] {
    ScratchDirectory dir;
    const auto result = runLattice(
        {"--headless", "--keys", "700:enter", "--dump-pages", dir.path("pages"), "--trace-plots", dir.path("trace")});
    EXPECT_EQ(result.status, 0) << result.standardError;
    return Reference{readFile(dir.path("pages")), readFile(dir.path("trace"))};
  }();
  return made;
}

void writeFile(const std::string& path, const std::string& content, mode_t mode) {
  std::ofstream(path, std::ios::binary) << content;
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

struct stat statOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Root may write any file, so what a user may not do is tried as nobody when
// the tests run as root; otherwise as the user running them.
struct Unprivileged {
  std::optional<uid_t> user;
  gid_t group = 0;
};

std::optional<Unprivileged> unprivileged() {
  if (geteuid() != 0) return Unprivileged{};
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) return std::nullopt;
  return Unprivileged{nobody->pw_uid, nobody->pw_gid};
}

// Gives the scratch directory to the unprivileged user, so that it may
// create files there.
void handOver(const ScratchDirectory& dir, const Unprivileged& as) {
  if (as.user) {
    ASSERT_EQ(chown(dir.path(".").c_str(), *as.user, as.group), 0);
  }
}

TEST(OutputFile, ADeviceNodeReceivesTheBytesAndStaysANode) {
  // A node for the device of the controlling terminal (that of /dev/tty):
  // lattice runs on a pseudo-terminal, where the bytes can be read.
  ScratchDirectory dir;
  const std::string node = dir.path("node");
  const dev_t device = makedev(5, 0);
  if (mknod(node.c_str(), S_IFCHR | 0600, device) != 0)
    GTEST_SKIP() << "cannot make a device node here (mknod needs root): " << std::strerror(errno);
  const std::string& trace = reference().trace;
  std::string expected;  // step 1, as the terminal shows it
  for (std::size_t at = 0; trace.compare(at, 2, "1 ") == 0; at = trace.find('\n', at) + 1)
    expected += trace.substr(at, trace.find('\n', at) - at) + "\r\n";
  const CommandResult result = testing::runLatticeOnTerminal(
      {"--headless", "--keys", "1:enter", "--trace-plots", node, "--dump-pages", dir.path("pages")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardError, expected);  // all that reached the terminal
  const struct stat after = statOf(node);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, device);
  EXPECT_EQ(sorted(dir.entries()), (std::vector<std::string>{"node", "pages"}));
}

// Reads a FIFO from before its writer comes until the writer closes it, or
// until `writerGone` and nothing more comes.
std::string drainFifo(const std::string& path, const std::atomic<bool>& writerGone) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return "";
  std::string text;
  for (;;) {
    // A FIFO that never had a writer does not signal its end.
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 100) == 0) {
      if (writerGone) break;
      continue;
    }
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EAGAIN)
      break;
  }
  close(fd);
  return text;
}

TEST(OutputFile, AFifoIsWrittenToItsReader) {
  ScratchDirectory dir;
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> writerGone = false;
  std::string received;
  std::thread reader([&] { received = drainFifo(fifo, writerGone); });
  // The reader opens the FIFO before the writer, which then never waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto result = runLattice(dumpTo(fifo));
  writerGone = true;
  reader.join();
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(received.size(), kDumpBytes);  // more than a FIFO holds: read as it was written
  EXPECT_TRUE(received == reference().pages);
  EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"fifo"});
}

TEST(OutputFile, DashIsStandardOutput) {
  ScratchDirectory dir;
  ChildSetup setup;
  setup.workingDirectory = dir.path(".");
  const CommandResult pages = runLatticeAs(dumpTo("-"), setup);
  EXPECT_EQ(pages.status, 0) << pages.standardError;
  EXPECT_TRUE(pages.standardOutput == reference().pages);
  const CommandResult trace =
      runLatticeAs({"--headless", "--keys", "700:enter", "--trace-plots", "-", "--dump-pages", "pages"}, setup);
  EXPECT_EQ(trace.status, 0) << trace.standardError;
  EXPECT_EQ(trace.standardOutput, reference().trace);
  // /dev/fd/1 names the same pipe. (Never /dev/stdout: where a run as root
  // replaced what it names, it would replace the system's.)
  const CommandResult named = runLatticeAs(dumpTo("/dev/fd/1"), setup);
  EXPECT_EQ(named.status, 0) << named.standardError;
  EXPECT_TRUE(named.standardOutput == reference().pages);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"pages"});  // no file named "-"
}

TEST(OutputFile, SymbolicLinksAreFollowedToTheFileTheyName) {
  ScratchDirectory dir;
  ASSERT_EQ(mkdir(dir.path("real").c_str(), 0755), 0);
  writeFile(dir.path("real/old"), "old", 0640);
  // An existing file through a relative link, a new one through a dangling
  // link, and a chain of two links into another directory.
  ASSERT_EQ(symlink("real/old", dir.path("to-old").c_str()), 0);
  ASSERT_EQ(symlink("real/new", dir.path("to-new").c_str()), 0);
  ASSERT_EQ(symlink(dir.path("real/chained").c_str(), dir.path("real/link").c_str()), 0);
  ASSERT_EQ(symlink("real/link", dir.path("to-link").c_str()), 0);
  for (const std::string link : {"to-old", "to-new", "to-link"}) {
    const auto result = runLattice(dumpTo(dir.path(link)));
    EXPECT_EQ(result.status, 0) << link << ": " << result.standardError;
    EXPECT_TRUE(S_ISLNK(statOf(dir.path(link)).st_mode)) << link;
  }
  EXPECT_TRUE(readFile(dir.path("real/old")) == reference().pages);
  EXPECT_EQ(statOf(dir.path("real/old")).st_mode & 07777, 0640u);
  EXPECT_TRUE(readFile(dir.path("real/new")) == reference().pages);
  EXPECT_TRUE(readFile(dir.path("real/chained")) == reference().pages);
  EXPECT_EQ(sorted(dir.entries()), (std::vector<std::string>{"real", "to-link", "to-new", "to-old"}));
  std::vector<std::string> real;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path("real")))
    real.push_back(entry.path().filename());
  EXPECT_EQ(sorted(real), (std::vector<std::string>{"chained", "link", "new", "old"}));
}

TEST(OutputFile, AFileTheUserMayNotWriteIsLeftAlone) {
  const auto as = unprivileged();
  if (!as) GTEST_SKIP() << "running as root, and there is no user nobody to run as";
  ScratchDirectory dir;
  handOver(dir, *as);
  const std::string target = dir.path("read-only");
  writeFile(target, "keep", 0444);
  if (as->user) {
    ASSERT_EQ(chown(target.c_str(), *as->user, as->group), 0);
  }
  ChildSetup setup;
  setup.user = as->user;
  for (const auto& arguments : {dumpTo(target), std::vector<std::string>{"--export", target + ".png"}}) {
    if (arguments[0] == "--export") {
      writeFile(target + ".png", "keep", 0444);
      if (as->user) {
        ASSERT_EQ(chown((target + ".png").c_str(), *as->user, as->group), 0);
      }
    }
    const CommandResult result = runLatticeAs(arguments, setup);
    if (result.status == 126) GTEST_SKIP() << "the user nobody cannot run " << LATTICE_BINARY;
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
    EXPECT_NE(result.standardError.find("Permission denied"), std::string::npos) << result.standardError;
    EXPECT_EQ(readFile(arguments.back()), "keep");
  }
  EXPECT_EQ(sorted(dir.entries()), (std::vector<std::string>{"read-only", "read-only.png"}));
}

// A file the user may write in a directory the user may not: no temporary
// can be made beside it, so it is written in place, as ">" would, and cut
// to its new length.
TEST(OutputFile, AWritableFileInALockedDirectoryIsWrittenInPlace) {
  const auto as = unprivileged();
  if (!as) GTEST_SKIP() << "running as root, and there is no user nobody to run as";
  ScratchDirectory reference;
  ASSERT_EQ(runLattice({"--export", reference.path("page.png")}).status, 0);
  ScratchDirectory dir;
  const std::string target = dir.path("page.png");
  writeFile(target, std::string(1 << 20, 'o'), 0644);
  if (as->user) {
    ASSERT_EQ(chown(target.c_str(), *as->user, as->group), 0);
  }
  const ino_t inode = statOf(target).st_ino;
  // Root's directory, open to all, for nobody; our own, locked, for ourselves.
  ASSERT_EQ(chmod(dir.path(".").c_str(), as->user ? 0755 : 0555), 0);
  ChildSetup setup;
  setup.user = as->user;
  const CommandResult result = runLatticeAs({"--export", target}, setup);
  chmod(dir.path(".").c_str(), 0755);
  if (result.status == 126) GTEST_SKIP() << "the user nobody cannot run " << LATTICE_BINARY;
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(readFile(target) == readFile(reference.path("page.png")));
  EXPECT_EQ(statOf(target).st_ino, inode);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"page.png"});
}

// An MP4's writer goes back into the file, last to put the index in front
// of the data: written in place, the file still ends where the data ends.
// One that its user may write but not read keeps the index at the end.
TEST(OutputFile, AnMp4WrittenInPlaceEndsWithItsData) {
  const auto as = unprivileged();
  if (!as) GTEST_SKIP() << "running as root, and there is no user nobody to run as";
  const std::vector<std::string> arguments = {"--keys", "700:enter", "--seconds", "0.5"};
  ScratchDirectory reference;
  std::vector<std::string> exported = {"--export", reference.path("cartoon.mp4")};
  exported.insert(exported.end(), arguments.begin(), arguments.end());
  ASSERT_EQ(runLattice(exported).status, 0);
  for (const mode_t mode : {0644, 0200}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    ScratchDirectory dir;
    const std::string target = dir.path("cartoon.mp4");
    writeFile(target, std::string(1 << 20, 'o'), mode);
    if (as->user) {
      ASSERT_EQ(chown(target.c_str(), *as->user, as->group), 0);
    }
    ASSERT_EQ(chmod(dir.path(".").c_str(), as->user ? 0755 : 0555), 0);
    ChildSetup setup;
    setup.user = as->user;
    exported[1] = target;
    const CommandResult result = runLatticeAs(exported, setup);
    chmod(dir.path(".").c_str(), 0755);
    if (result.status == 126) GTEST_SKIP() << "the user nobody cannot run " << LATTICE_BINARY;
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    // Written in place, the file keeps its mode.
    EXPECT_EQ(statOf(target).st_mode & 07777, mode);
    if (mode == 0644) {
      EXPECT_TRUE(readFile(target) == readFile(reference.path("cartoon.mp4")));
    } else {
      // Only root may read a file whose mode says no one may: its owner
      // makes it readable first.
      ASSERT_EQ(chmod(target.c_str(), 0600), 0);
      EXPECT_EQ(testing::topLevelBoxes(target), (std::vector<std::string>{"ftyp", "free", "mdat", "moov"}));
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"cartoon.mp4"});
  }
}

TEST(OutputFile, DevNullWithoutRoot) {
  const auto as = unprivileged();
  if (!as) GTEST_SKIP() << "running as root, and there is no user nobody to run as";
  ChildSetup setup;
  setup.user = as->user;
  const CommandResult result = runLatticeAs(dumpTo("/dev/null"), setup);
  if (result.status == 126) GTEST_SKIP() << "the user nobody cannot run " << LATTICE_BINARY;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(S_ISCHR(statOf("/dev/null").st_mode));
}

// Which run writes the file: its arguments with TARGET for the file.
struct WriterCase {
  std::string name;
  std::vector<std::string> arguments;
};

std::vector<std::string> withTarget(std::vector<std::string> arguments, const std::string& target) {
  for (std::string& argument : arguments)
    if (const std::size_t at = argument.find("TARGET"); at != std::string::npos) argument.replace(at, 6, target);
  return arguments;
}

const std::vector<WriterCase> kWriters = {
    {"page dump", {"--headless", "--keys", "700:enter", "--dump-pages", "TARGET"}},
    {"plot trace", {"--headless", "--keys", "700:enter", "--trace-plots", "TARGET", "--dump-pages", "TARGET.pages"}},
    {"export", {"--export", "TARGET.png", "--keys", "700:enter", "--scale", "1"}},
};

TEST(OutputFile, AReplacedFileKeepsItsModeAndOwner) {
  const bool root = geteuid() == 0;
  const passwd* nobody = getpwnam("nobody");
  for (const WriterCase& writer : kWriters) {
    for (const mode_t mode : {0600, 0640, 0660, 0604}) {
      SCOPED_TRACE(writer.name + ", mode " + std::to_string(mode));
      ScratchDirectory dir;
      const std::vector<std::string> arguments = withTarget(writer.arguments, dir.path("out"));
      const std::string& target = writer.name == "export" ? arguments[1] : dir.path("out");
      writeFile(target, "old", mode);
      // Root keeps another user's file that user's.
      if (root && nobody) {
        ASSERT_EQ(chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      }
      const struct stat before = statOf(target);
      const auto result = runLattice(arguments);
      EXPECT_EQ(result.status, 0) << result.standardError;
      const struct stat after = statOf(target);
      EXPECT_NE(readFile(target), "old");
      EXPECT_EQ(after.st_mode & 07777, mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      // The outputs and no temporary.
      EXPECT_EQ(dir.entries().size(), writer.name == "plot trace" ? 2u : 1u);
    }
  }
  // A new file: 0666 less the umask, as any program creates it.
  ScratchDirectory dir;
  const mode_t saved = umask(027);
  const auto result = runLattice(dumpTo(dir.path("new")));
  umask(saved);
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(statOf(dir.path("new")).st_mode & 07777, 0640u);
}

TEST(OutputFile, TheLongestNamesWork) {
  for (const std::size_t length : {240, 250, 255}) {
    SCOPED_TRACE(length);
    ScratchDirectory dir;
    const std::string name(length, 'n');
    const auto result = runLattice(dumpTo(dir.path(name)));
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_TRUE(readFile(dir.path(name)) == reference().pages);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
  }
  // A multibyte name: the temporary's shortened name must still be allowed.
  ScratchDirectory dir;
  std::string name;
  while (name.size() < 253) name += "\xc3\xa9";  // é, two bytes
  const auto result = runLattice(dumpTo(dir.path(name)));
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
}

TEST(OutputFile, PlantedFilesCannotBlockTheTemporary) {
  ScratchDirectory dir;
  std::vector<std::string> planted;
  ChildSetup setup;
  // Every name that the run's process id and the target's name predict.
  setup.beforeStart = [&](pid_t pid) {
    for (int attempt = 0; attempt < 1000; ++attempt)
      planted.push_back(".pages." + std::to_string(pid) + "." + std::to_string(attempt) + ".tmp");
    for (const std::string name : {".pages.tmp", "pages.tmp", ".pages", "pages~", ".#pages"}) planted.push_back(name);
    for (const std::string& name : planted) writeFile(dir.path(name), "planted", 0644);
  };
  const CommandResult result = runLatticeAs(dumpTo(dir.path("pages")), setup);
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_TRUE(readFile(dir.path("pages")) == reference().pages);
  for (const std::string& name : planted) ASSERT_EQ(readFile(dir.path(name)), "planted") << name;
  EXPECT_EQ(dir.entries().size(), planted.size() + 1);
}

struct SamePathCase {
  std::string name;
  std::string dumpPages, tracePlots;  // "DIR/" is the scratch directory
};

void PrintTo(const SamePathCase& c, std::ostream* out) { *out << c.name; }

class SamePathTwice : public ::testing::TestWithParam<SamePathCase> {};

TEST_P(SamePathTwice, IsRefusedAndWritesNothing) {
  ScratchDirectory dir;
  ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0755), 0);
  writeFile(dir.path("old"), "old", 0644);
  ASSERT_EQ(symlink("old", dir.path("link").c_str()), 0);
  ASSERT_EQ(symlink("new", dir.path("dangling").c_str()), 0);
  ASSERT_EQ(link(dir.path("old").c_str(), dir.path("hard").c_str()), 0);
  const auto before = sorted(dir.entries());
  const CommandResult result =
      runLattice({"--headless", "--keys", "700:enter", "--dump-pages", dir.inside(GetParam().dumpPages),
                  "--trace-plots", dir.inside(GetParam().tracePlots)});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
  EXPECT_NE(result.standardError.find("same file"), std::string::npos) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(sorted(dir.entries()), before);
  EXPECT_EQ(readFile(dir.path("old")), "old");
}

INSTANTIATE_TEST_SUITE_P(Cases, SamePathTwice,
                         ::testing::Values(SamePathCase{"Identical", "DIR/old", "DIR/old"},
                                           SamePathCase{"NewFile", "DIR/new", "DIR/new"},
                                           SamePathCase{"DotDot", "DIR/sub/../new", "DIR/new"},
                                           SamePathCase{"SymbolicLink", "DIR/link", "DIR/old"},
                                           SamePathCase{"DanglingLink", "DIR/new", "DIR/dangling"},
                                           SamePathCase{"HardLink", "DIR/hard", "DIR/old"},
                                           SamePathCase{"StandardOutput", "-", "-"},
                                           SamePathCase{"StandardOutputByName", "/dev/fd/1", "-"}),
                         [](const ::testing::TestParamInfo<SamePathCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lattice
