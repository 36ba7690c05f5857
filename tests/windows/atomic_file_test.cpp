// The output files on Windows, in process: a file appears whole at the
// commit or not at all, a replaced file keeps its old bytes until then, an
// abandoned one leaves nothing, NUL takes the bytes as a stream, and two
// names of one file are told apart from two files.

#include "frontends/common/outputs/atomic_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "frontends/common/outputs/output_path.hpp"

namespace lattice {
namespace {

namespace fs = std::filesystem;

// The tests drive AtomicFile and sameOutputFile in a scratch folder that SetUp makes and TearDown
// deletes with all it holds. An output is opened by its constructor, written through file() and
// made final by commit(); leaving scope without a commit abandons it. plant() puts an earlier file
// in place, contents() reads one back, and entries() counts what is in the folder, so that a
// temporary left behind shows as one entry too many.
class WindowsOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test processes that run at once out of each other's folder, since a
    // foreign file would upset the counts of entries().
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("lattice-test-" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string contents(const std::string& name) const {
    // Read in binary, as a text stream would turn CR LF into a line feed and end at Ctrl+Z. A file
    // that is not there reads as an empty string.
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void plant(const std::string& name, const std::string& bytes) const {
    // The unnamed stream closes at the end of this statement, so no handle is left open on the
    // file when an AtomicFile comes to replace it.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

  fs::path dir_;
};

TEST_F(WindowsOutput, ANewFileAppearsWholeAtTheCommit) {
  AtomicFile out(path("pages.bin"));
  ASSERT_NE(out.file(), nullptr) << out.error();
  EXPECT_FALSE(out.isStream());
  // Bytes a text stream would change: a line feed, a CR LF, a Ctrl+Z.
  const std::string bytes = "a\nb\r\nc\x1a" + std::string(100000, '\0');
  // 100,007 bytes: 7 of text and 100,000 NULs, more than a usual stdio buffer holds.
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out.file()), bytes.size());
  EXPECT_FALSE(fs::exists(dir_ / "pages.bin"));
  EXPECT_EQ(entries(), 1u);  // the temporary
  ASSERT_TRUE(out.commit()) << out.error();
  EXPECT_EQ(contents("pages.bin"), bytes);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(WindowsOutput, AReplacedFileKeepsItsBytesUntilTheCommit) {
  plant("trace.txt", "old");
  AtomicFile out(path("trace.txt"));
  ASSERT_NE(out.file(), nullptr) << out.error();
  std::fputs("new and longer", out.file());
  // Without the flush the old bytes could still be there merely because the new ones sat in
  // stdio's buffer.
  std::fflush(out.file());
  EXPECT_EQ(contents("trace.txt"), "old");
  ASSERT_TRUE(out.commit()) << out.error();
  EXPECT_EQ(contents("trace.txt"), "new and longer");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(WindowsOutput, AnAbandonedFileLeavesNothing) {
  plant("kept.bin", "old");
  {
    AtomicFile replaced(path("kept.bin"));
    AtomicFile created(path("never.bin"));
    ASSERT_NE(replaced.file(), nullptr) << replaced.error();
    ASSERT_NE(created.file(), nullptr) << created.error();
    std::fputs("new", replaced.file());
    std::fputs("new", created.file());
    // kept.bin and one temporary for each output: the temporaries lie in the folder of their
    // targets.
    EXPECT_EQ(entries(), 3u);
  }
  EXPECT_EQ(contents("kept.bin"), "old");
  EXPECT_FALSE(fs::exists(dir_ / "never.bin"));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(WindowsOutput, WhatCannotBeWrittenIsSaidInOneLine) {
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::string target;
    std::string error;
  };
  for (const Case& c : {Case{path("folder"), path("folder") + ": is a directory"},
                        Case{path("folder") + "\\", path("folder") + "\\: is a directory"}}) {
    AtomicFile out(c.target);
    EXPECT_EQ(out.file(), nullptr) << c.target;
    EXPECT_EQ(out.error(), c.error) << c.target;
  }
  AtomicFile missing(path("no such folder\\pages.bin"));
  EXPECT_EQ(missing.file(), nullptr);
  // Found at 0 means that the message starts so; the reason after it is not compared.
  EXPECT_EQ(missing.error().find(path("no such folder\\pages.bin") + ": cannot create file: "), 0u) << missing.error();
  // Only "folder" itself: the three failed opens leave no temporary.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(WindowsOutput, NulTakesTheBytesAsAStream) {
  AtomicFile out("NUL");
  ASSERT_NE(out.file(), nullptr) << out.error();
  EXPECT_TRUE(out.isStream());
  std::fputs("gone", out.file());
  EXPECT_TRUE(out.commit()) << out.error();
  EXPECT_EQ(entries(), 0u);
}

TEST_F(WindowsOutput, TwoNamesOfOneFileAreTheSameOutput) {
  plant("there.bin", "x");
  struct Case {
    std::string first, second;
    bool same;
  };
  // Names differing in case or by a "." step are one file. new.bin does not exist, so its two
  // spellings must match without a file to look at.
  for (const Case& c :
       {Case{path("there.bin"), path("THERE.BIN"), true},
        Case{path("there.bin"), (dir_ / "." / "there.bin").string(), true},
        Case{path("new.bin"), path("NEW.bin"), true}, Case{path("new.bin"), path("new2.bin"), false},
        Case{path("there.bin"), path("new.bin"), false}, Case{"-", "-", true}, Case{"-", path("there.bin"), false}}) {
    EXPECT_EQ(sameOutputFile(c.first, c.second), c.same) << c.first << " and " << c.second;
  }
}

}  // namespace
}  // namespace lattice
