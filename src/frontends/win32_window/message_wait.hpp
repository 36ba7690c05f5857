#pragma once
// The one wait of the Win32 window: until a deadline, or until a message
// comes for the thread's windows, whichever is first, on a waitable timer
// (of high resolution where Windows has one: its default timer ticks every
// 15.6 ms, which would stretch every drawing step of 19 ms to two ticks).
// Nothing spins: the thread sleeps in MsgWaitForMultipleObjectsEx.

#include <windows.h>

#include <chrono>

namespace lattice {

class MessageWait {
 public:
  using Clock = std::chrono::steady_clock;

  MessageWait();
  ~MessageWait();
  MessageWait(const MessageWait&) = delete;
  MessageWait& operator=(const MessageWait&) = delete;

  // Returns at `deadline`, or earlier when a message is waiting.
  void until(Clock::time_point deadline);

 private:
  HANDLE timer_;
};

}  // namespace lattice
