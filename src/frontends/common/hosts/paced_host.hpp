#pragma once
// The pace of a Host that shows the cartoon as it runs (the window, the
// terminal, the web page): each of the program's modelled operations moves
// one schedule on by its cost, and the frontend sleeps until the new
// deadline in its own way, answering its keys, signals and picture on the
// way. Just before the sleep a frontend may show the progress (a title, a
// counter).
//
// Base is the Host the frontend builds on (ConsoleHost, or Host itself).

#include <cstdint>
#include <utility>

#include "frontends/common/hosts/pace.hpp"
#include "platform/numeric.hpp"

namespace lattice {

template <class Base>
class PacedHost : public Base {
 public:
  using Clock = PaceSchedule::Clock;

  void stepCommitted(std::uint64_t commitNumber) final {
    commitShown(commitNumber);
    sleepThrough(pace_.commitCost());
  }
  void frameShown(Single frameDelay) final {
    frameDelayShown(frameDelay);
    sleepThrough(pace_.frameCopyCost());
  }
  void waitPasses(double passes) final { sleepThrough(pace_.waitCost(passes)); }

 protected:
  // A frontend behind by more than `keptLag` drops the rest of the lag;
  // one behind by less catches it up.
  template <class... BaseArguments>
  explicit PacedHost(PaceSettings pace, Clock::duration keptLag, BaseArguments&&... arguments)
      : Base(std::forward<BaseArguments>(arguments)...), pace_(pace), keptLag_(keptLag) {}

  virtual void commitShown(std::uint64_t /*commitNumber*/) {}
  virtual void frameDelayShown(Single /*frameDelay*/) {}
  virtual void sleepUntil(Clock::time_point deadline) = 0;

  // Where the program is in the modelled time.
  Clock::time_point deadline() const { return schedule_.deadline(); }

 private:
  void sleepThrough(Pace::Duration cost) { sleepUntil(schedule_.advance(cost, Clock::now() - keptLag_)); }

  Pace pace_;
  PaceSchedule schedule_;
  Clock::duration keptLag_;
};

}  // namespace lattice
