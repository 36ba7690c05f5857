// Nothing allocates while the scene is drawn or played back: the pages exist
// before the mode switch, and polls, commits and plots use fixed storage.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/program.hpp"
#include "frontends/common/key_script.hpp"
#include "platform/program_end.hpp"
#include "scene/scene.hpp"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Every plain form of new and delete is replaced, so that each block is
// freed by the family that allocated it (the sanitizers check that); the
// replacements pair malloc with free, which GCC cannot see match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* countedAllocation(std::size_t size) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* countedAllocationOrThrow(std::size_t size) {
  if (void* block = countedAllocation(size)) return block;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace lattice {
namespace {

// Counts from the start of the run to the hundredth playback frame.
class CountingHost final : public Host {
 public:
  explicit CountingHost(std::vector<ScriptedKey> keys) : feed_(std::move(keys)) {}
  void programStarting(const DisplaySurface&) override { counting = true; }
  void printLine(std::string_view) override {}
  void clear() override {}
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t poll) override { feed_.collectKeys(buffer, poll); }
  void stepCommitted(std::uint64_t) override { ++commits; }
  void frameShown(Single) override {
    if (++frames == 100) {
      counting = false;
      throw ProgramEnd{};
    }
  }
  void writeStandardOutput(std::string_view) override {}
  long commits = 0;
  int frames = 0;

 private:
  ScriptedKeyFeed feed_;
};

TEST(NoAllocation, WhileDrawingAndPlayingBack) {
  // Keys at commits and in playback: the arrows and other keys go through
  // the same polls, and none of them allocates either.
  CountingHost host(parseKeyScript("3:a,700:left,15121:left,15123:right,15125:x").keys);
  auto program = std::make_unique<Program>(host, &DrawLattice);
  allocations = 0;
  program->run();
  EXPECT_EQ(host.commits, 15120);
  EXPECT_EQ(host.frames, 100);
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace lattice
