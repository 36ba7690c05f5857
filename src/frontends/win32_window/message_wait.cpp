#include "frontends/win32_window/message_wait.hpp"

namespace lattice {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

}  // namespace

MessageWait::MessageWait()
    : timer_(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS)) {
  // Before Windows 10 1803 only the ordinary timer.
  if (!timer_) timer_ = CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

MessageWait::~MessageWait() {
  if (timer_) CloseHandle(timer_);
}

void MessageWait::until(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return;
  // A relative due time, in units of 100 ns, negative; at least one unit.
  const auto units = std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(left);
  LARGE_INTEGER due;
  due.QuadPart = -(units.count() > 0 ? units.count() : 1);
  if (timer_ && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
    MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    CancelWaitableTimer(timer_);
    return;
  }
  // No timer: the wait's own timeout, in whole milliseconds, rounded up.
  const auto millis = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(millis), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace lattice
