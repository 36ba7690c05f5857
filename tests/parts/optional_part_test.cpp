// The optional parts: the loader's answer for a part that is there, absent,
// unloadable or of another version, and what the program does without its
// parts, run from a copy that has none beside it (or a broken one): an MP4
// and a window are refused in one line that names the package, and every
// other run, the automatic one without a display among them, goes on as if
// there were no parts to load.

#include "frontends/common/process/optional_part.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontends/common/process/program_version.hpp"
#include "support/command.hpp"

namespace lattice {
namespace {

using testing::CommandResult;
using testing::isOneLine;
using testing::ScratchDirectory;

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(OptionalPart, TheBuiltPartsLoadFromThePartFolder) {
  // The test lies in tests/ of the build tree, the parts in lib/lattice-cartoon.
  EXPECT_EQ(std::filesystem::path(partFolder()).filename(), "lattice-cartoon");
  for (const char* name : {"video", "window"}) {
    PartProblem problem;
    const PartHeader* entry = loadPartEntry(partFolder(), name, problem);
    ASSERT_NE(entry, nullptr) << name << ": " << problem.detail;
    EXPECT_STREQ(entry->programVersion, kProgramVersion);
  }
}

struct RefusalCase {
  std::string name;
  std::string module;  // copied in as video.so; empty: none, "-": a text file
  PartProblem::Kind kind;
  std::string message;  // a part of partMissing's message
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class PartRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PartRefusal, SaysWhyInOneLine) {
  ScratchDirectory dir;
  const RefusalCase& c = GetParam();
  if (c.module == "-")
    writeText(dir.path("video.so"), "not a module\n");
  else if (!c.module.empty())
    std::filesystem::copy_file(c.module, dir.path("video.so"));
  PartProblem problem;
  EXPECT_EQ(loadPartEntry(dir.path(""), "video", problem), nullptr);
  EXPECT_EQ(problem.kind, c.kind);
  const std::string message = partMissing("an .mp4", "video", "lattice-cartoon-video", problem);
  EXPECT_NE(message.find(c.message), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartRefusal,
    ::testing::Values(RefusalCase{"Absent", "", PartProblem::Kind::Absent,
                                  "an .mp4 needs the video part: install the package lattice-cartoon-video"},
                      RefusalCase{"NotAModule", "-", PartProblem::Kind::Unloadable, "which cannot be loaded ("},
                      RefusalCase{"NoEntry", LATTICE_NO_ENTRY_PART, PartProblem::Kind::Unloadable,
                                  "lattice_part_entry"},
                      RefusalCase{"OtherVersion", LATTICE_OTHER_VERSION_PART, PartProblem::Kind::OtherVersion,
                                  std::string("needs the video part of version ") + kProgramVersion + ", but "}),
    [](const auto& info) { return info.param.name; });

TEST(PartRefusal, OtherVersionNamesBoth) {
  ScratchDirectory dir;
  std::filesystem::copy_file(LATTICE_OTHER_VERSION_PART, dir.path("video.so"));
  PartProblem problem;
  ASSERT_EQ(loadPartEntry(dir.path(""), "video", problem), nullptr);
  EXPECT_EQ(problem.detail, "0.0.0-other");
  EXPECT_EQ(partMissing("an .mp4", "video", "lattice-cartoon-video", problem),
            std::string("an .mp4 needs the video part of version ") + kProgramVersion + ", but " + problem.path +
                " is of version 0.0.0-other: install the package lattice-cartoon-video of version " + kProgramVersion);
}

// A copy of the program in DIR/bin, with DIR/lib/lattice-cartoon as its part
// folder, empty unless a test puts something there.
class ProgramCopy {
 public:
  ProgramCopy() {
    std::filesystem::create_directories(dir_.path("bin"));
    std::filesystem::create_directories(partFolder());
    std::filesystem::copy_file(LATTICE_BINARY, program());
  }
  std::string program() const { return dir_.path("bin/lattice-cartoon"); }
  std::string partFolder() const { return dir_.path("lib/lattice-cartoon"); }
  std::string path(const std::string& name) const { return dir_.path(name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_.path(name)); }
  CommandResult run(const std::vector<std::string>& arguments, const std::vector<std::string>& removed = {},
                    const std::vector<std::string>& added = {}) const {
    return testing::runCommand(testing::commandLineOf(program(), arguments), testing::environmentWith(removed, added));
  }

 private:
  ScratchDirectory dir_;
};

const std::vector<std::string> kDisplayVariables = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

TEST(ProgramWithoutParts, RefusesAnMp4BeforeWritingAnything) {
  ProgramCopy copy;
  for (const char* name : {"video.mp4", "VIDEO.MP4"}) {
    const CommandResult result = copy.run({"--export", copy.path(name), "--seconds", "1"});
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
    EXPECT_EQ(result.standardError,
              "lattice-cartoon: an .mp4 needs the video part: install the package lattice-cartoon-video\n");
    EXPECT_FALSE(copy.exists(name));
  }
  // An existing file stays as it was.
  writeText(copy.path("kept.mp4"), "kept");
  EXPECT_EQ(copy.run({"--export", copy.path("kept.mp4")}).status, 2);
  EXPECT_EQ(testing::readFile(copy.path("kept.mp4")), "kept");
}

TEST(ProgramWithoutParts, SaysWhyABrokenPartCannotBeLoaded) {
  ProgramCopy copy;
  writeText(copy.partFolder() + "/video.so", "not a module\n");
  const CommandResult result = copy.run({"--export", copy.path("video.mp4")});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
  EXPECT_NE(result.standardError.find("an .mp4 needs the video part, which cannot be loaded (" + copy.partFolder() +
                                      "/video.so: "),
            std::string::npos)
      << result.standardError;
  EXPECT_NE(result.standardError.find("): reinstall the package lattice-cartoon-video"), std::string::npos);
  EXPECT_FALSE(copy.exists("video.mp4"));
}

TEST(ProgramWithoutParts, RefusesAPartOfAnotherVersion) {
  ProgramCopy copy;
  std::filesystem::copy_file(LATTICE_OTHER_VERSION_PART, copy.partFolder() + "/video.so");
  const CommandResult result = copy.run({"--export", copy.path("video.mp4")});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
  EXPECT_NE(result.standardError.find("is of version 0.0.0-other"), std::string::npos) << result.standardError;
  EXPECT_FALSE(copy.exists("video.mp4"));
}

TEST(ProgramWithoutParts, RefusesAWindowAndTheScreensaver) {
  ProgramCopy copy;
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string need;
  };
  const Case cases[] = {
      {{"--window"}, {"DISPLAY=:65000"}, "a window"},
      {{}, {"DISPLAY=:65000"}, "a window"},  // the automatic run where a display is named
      {{"--root"}, {"DISPLAY=:65000"}, "the screensaver"},
      {{}, {"XSCREENSAVER_WINDOW=0x1"}, "the screensaver"},
  };
  for (const Case& c : cases) {
    const CommandResult result = copy.run(c.arguments, kDisplayVariables, c.environment);
    EXPECT_EQ(result.status, 2) << c.need;
    EXPECT_EQ(result.standardError,
              "lattice-cartoon: " + c.need + " needs the window part: install the package lattice-cartoon\n");
  }
}

// The runs that need no part run from the copy as from the build tree.
TEST(ProgramWithoutParts, RunsWhatNeedsNoPart) {
  ProgramCopy copy;
  const CommandResult headless = copy.run({"--headless", "--dump-pages", copy.path("pages.bin")});
  EXPECT_EQ(headless.status, 0) << headless.standardError;
  EXPECT_EQ(std::filesystem::file_size(copy.path("pages.bin")), 8u * 64000u);
  const CommandResult gif = copy.run({"--export", copy.path("build.gif"), "--frames", "build", "--every", "2000"});
  EXPECT_EQ(gif.status, 0) << gif.standardError;
  EXPECT_TRUE(copy.exists("build.gif"));
  // Where nothing names a display, the automatic run does not look for the
  // window part: it goes to the terminal, and here, where standard output
  // is none, it says that there is no display.
  const CommandResult automatic = copy.run({}, kDisplayVariables);
  EXPECT_EQ(automatic.status, 2);
  EXPECT_EQ(automatic.standardError,
            "lattice-cartoon: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); try "
            "--terminal or --headless\n");
}

// The parts that the build tree's program loads, as the dynamic loader
// tells them (LD_DEBUG=files, into files of its own), by run: none for a run
// that needs none, even with the parts there to be loaded.
class LoadedParts {
 public:
  explicit LoadedParts(const std::vector<std::string>& arguments, const std::vector<std::string>& added = {}) {
    std::vector<std::string> variables = {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + dir_.path("loader")};
    variables.insert(variables.end(), added.begin(), added.end());
    result_ = testing::runCommand(testing::latticeCommandLine(dir_.inside(arguments)),
                                  testing::environmentWith(kDisplayVariables, variables));
    for (const std::string& name : dir_.entries())
      if (name.rfind("loader", 0) == 0) log_ += testing::readFile(dir_.path(name));
  }
  const CommandResult& result() const { return result_; }
  bool loaded(const std::string& part) const {
    return log_.find("/lattice-cartoon/" + part + ".so") != std::string::npos;
  }
  bool logged() const { return log_.find("libc.so") != std::string::npos; }

 private:
  ScratchDirectory dir_;
  CommandResult result_;
  std::string log_;
};

constexpr char kNoLeakCheck[] = "LSAN_OPTIONS=detect_leaks=0";

TEST(LoadedParts, OnlyTheRunThatNeedsAPartLoadsIt) {
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"version", {"--version"}, {}, 0, {}},
      {"headless", {"--headless", "--dump-pages", "DIR/pages.bin"}, {}, 0, {}},
      {"gif", {"--export", "DIR/build.gif", "--frames", "build", "--every", "2000"}, {}, 0, {}},
      {"png", {"--export", "DIR/page.png"}, {}, 0, {}},
      {"automatic without a display", {}, {}, 2, {}},
      // SDL's D-Bus connection leaks, as the window tests under X know too.
      {"window without a display", {"--window"}, {"DISPLAY=:65000", kNoLeakCheck}, 2, {"window"}},
      {"automatic with a display named", {}, {"DISPLAY=:65000", kNoLeakCheck}, 2, {"window"}},
      {"mp4", {"--export", "DIR/video.mp4", "--seconds", "0.5"}, {}, 0, {"video"}},
  };
  for (const Case& c : cases) {
    const LoadedParts run(c.arguments, c.environment);
    EXPECT_EQ(run.result().status, c.status) << c.name << ": " << run.result().standardError;
    ASSERT_TRUE(run.logged()) << c.name << ": the loader wrote no log";
    for (const char* part : {"video", "window"}) {
      const bool expected = std::find(c.parts.begin(), c.parts.end(), part) != c.parts.end();
      EXPECT_EQ(run.loaded(part), expected) << c.name << ": " << part;
    }
  }
}

}  // namespace
}  // namespace lattice
