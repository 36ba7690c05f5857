// The x87's control word set to something else before the run, or changed
// by the host while it lasts, and the program still draws the pinned pages
// and gives the caller's word back at its end.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "frontends/common/hosts/scripted_host.hpp"
#include "support/sha256.hpp"

namespace lattice {
namespace {

// The page dump of the complete drawing, as the pinned scene test records it.
constexpr const char* kPinnedPages = "85fe9b440558d7723dd904286eae42e0e03b2ac686cfa2c562d83a320dfbc4cc";

constexpr std::uint16_t kDefaultWord = 0x037F;      // 64 bits, to nearest, all masked
constexpr std::uint16_t kDoublePrecision = 0x027F;  // 53 bits
constexpr std::uint16_t kSinglePrecision = 0x007F;  // 24 bits
constexpr std::uint16_t kTowardZero = 0x0F7F;       // 64 bits, truncating

std::uint16_t controlWord() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}
void setControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

// The bits of 1/3 at the current control word: the word really is in force.
std::uint64_t significandOfOneThird() {
  volatile long double three = 3.0L;
  const long double third = 1.0L / three;
  std::uint64_t significand = 0;
  std::memcpy(&significand, &third, sizeof significand);
  return significand;
}

// Restores the suite's own word whatever a case leaves.
struct ControlWordScope {
  std::uint16_t saved = controlWord();
  ~ControlWordScope() { setControlWord(saved); }
};

// Draws the whole scene, digests its six pages and sets `hostWord` into the
// control word at each of the host's calls that `where` names.
enum class Meddling { Never, AtEveryCommit, AtEveryKeyPoll };

class MeddlingHost final : public ScriptedHost {
 public:
  MeddlingHost(Meddling where, std::uint16_t word) : where_(where), word_(word) {}
  void stepCommitted(std::uint64_t) override {
    if (where_ == Meddling::AtEveryCommit) setControlWord(word_);
  }
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override {
    ScriptedHost::collectKeys(buffer, pollNumber);
    if (where_ == Meddling::AtEveryKeyPoll) setControlWord(word_);
  }
  bool playbackStarting() override {
    std::vector<unsigned char> pages;
    for (int page = 0; page < kPageCount; ++page) {
      const auto& bytes = program().display().page(page);
      pages.insert(pages.end(), bytes.data(), bytes.data() + kPageBytes);
    }
    digest = testing::sha256Hex(pages.data(), pages.size());
    return false;
  }
  std::string digest;

 private:
  Meddling where_;
  std::uint16_t word_;
};

struct Case {
  const char* name;
  std::uint16_t before;  // the word the run is entered with
  Meddling where;
  std::uint16_t hostWord;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ForeignControlWord : public ::testing::TestWithParam<Case> {};

TEST_P(ForeignControlWord, StillDrawsThePinnedPages) {
  const Case& c = GetParam();
  const ControlWordScope scope;
  setControlWord(c.before);
  MeddlingHost host(c.where, c.hostWord);
  host.run();
  EXPECT_EQ(host.digest, kPinnedPages) << c.name;
  // The caller's word is its own again.
  EXPECT_EQ(controlWord() & 0x0F3F, c.before & 0x0F3F) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Words, ForeignControlWord,
    ::testing::Values(Case{"DefaultWord", kDefaultWord, Meddling::Never, 0},
                      Case{"DoublePrecisionBefore", kDoublePrecision, Meddling::Never, 0},
                      Case{"SinglePrecisionBefore", kSinglePrecision, Meddling::Never, 0},
                      Case{"TowardZeroBefore", kTowardZero, Meddling::Never, 0},
                      Case{"DoublePrecisionAtEveryCommit", kDefaultWord, Meddling::AtEveryCommit, kDoublePrecision},
                      Case{"DoublePrecisionAtEveryKeyPoll", kDefaultWord, Meddling::AtEveryKeyPoll, kDoublePrecision},
                      Case{"TowardZeroAtEveryCommit", kDoublePrecision, Meddling::AtEveryCommit, kTowardZero}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The words above change the x87's results: without the pinning these cases
// would not draw the same pages.
TEST(ForeignControlWord, TheWordsTakeEffect) {
  const ControlWordScope scope;
  setControlWord(kDefaultWord);
  const std::uint64_t full = significandOfOneThird();
  EXPECT_EQ(full, 0xAAAAAAAAAAAAAAABu);
  for (const std::uint16_t word : {kDoublePrecision, kSinglePrecision, kTowardZero}) {
    setControlWord(word);
    EXPECT_NE(significandOfOneThird(), full) << std::hex << word;
  }
}

// The digests above rest on this implementation: the standard's own vectors,
// one block, an empty message and a tail that needs a second block.
TEST(Sha256, KnownDigests) {
  EXPECT_EQ(testing::sha256Hex("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(testing::sha256Hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(testing::sha256Hex(twoBlocks.data(), twoBlocks.size()),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  const std::string million(1000000, 'a');
  EXPECT_EQ(testing::sha256Hex(million.data(), million.size()),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace lattice
