// Nothing allocates while the scene is drawn or played back: the pages exist
// before the mode switch, and polls, commits and plots use fixed storage.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "frontends/common/hosts/scripted_host.hpp"
#include "platform/program_end.hpp"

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
class CountingHost final : public ScriptedHost {
 public:
  using ScriptedHost::ScriptedHost;
  void programStarting(DisplaySurface&, TypeAheadBuffer&) override { counting = true; }
  // Every commit copies its page, as for a frontend that shows it.
  bool watchesEveryStep() const override { return true; }
  void stepCommitted(std::uint64_t) override { ++commits; }
  void frameShown(Single) override {
    if (++frames == 100) {
      counting = false;
      throw ProgramEnd{};
    }
  }
  long commits = 0;
  int frames = 0;
};

TEST(NoAllocation, WhileDrawingAndPlayingBack) {
  // Keys at commits and in playback: the arrows and other keys go through
  // the same polls, and none of them allocates either.
  CountingHost host(parseKeyScript("3:a,700:left,15121:left,15123:right,15125:x").keys);
  // A scene entry with state of its own, called like the plain function.
  int entries = 0;
  const auto scene = [&entries](Program& program) {
    ++entries;
    DrawLattice(program);
  };
  allocations = 0;
  host.run(scene);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(host.commits, 15120);
  EXPECT_EQ(host.frames, 100);
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace lattice
