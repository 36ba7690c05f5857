#include "frontends/web/web_host.hpp"

#include <chrono>

#include "frontends/web/page_calls.hpp"

namespace lattice {

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// The clock is the page's performance.now(), on which key events are
// stamped too.
double toPageTime(PaceSchedule::Clock::time_point time) {
  return std::chrono::duration_cast<Milliseconds>(time.time_since_epoch()).count();
}

// Behind by more than this (a hidden tab, a stalled machine), the lag is
// dropped instead of being caught up in a burst; anything less is caught up
// exactly, so that the pace does not depend on the display's refresh rate.
constexpr Milliseconds kLargestLag{100.0};
// Drawing at full speed, the page is given its turn this often.
constexpr Milliseconds kLongestRun{12.0};

}  // namespace

WebHost::WebHost(WebSettings settings)
    : PacedHost(settings.pace, std::chrono::duration_cast<Clock::duration>(kLargestLag)),
      settings_(std::move(settings)),
      script_(settings_.keys),
      lastResume_(Clock::now()) {}

void WebHost::programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) {
  program_.meet(display, typeAhead, *this);
  pageAttach(display.page(kDisplayPage).data(), display.palette().data());
}

void WebHost::printLine(std::string_view text) { pagePrintLine(text); }

void WebHost::clear() { pageClearText(); }

void WebHost::collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) {
  script_.collectKeys(buffer, pollNumber);
  if (settings_.headless) return;
  // The keys typed up to the moment of the program that this poll stands
  // for, so that each falls to the poll it would have reached in real time.
  const double now = toPageTime(deadline());
  for (std::optional<KeyEntry> entry; (entry = pageTakeKey(now));) {
    // Ctrl+Break empties the buffer before it stores its entry, as the BIOS does.
    if (*entry == kCtrlBreakEntry) buffer.clear();
    buffer.push(*entry);
  }
}

void WebHost::commitShown(std::uint64_t commitNumber) {
  if (!settings_.headless) pageShowProgress(commitNumber);
}

bool WebHost::playbackStarting() {
  if (!settings_.dumpPages) return true;
  for (int page = 0; page < kPageCount; ++page) pageDump(program_.display->page(page).data(), kPageBytes);
  return false;
}

void WebHost::frameDelayShown(Single frameDelay) {
  if (!settings_.headless) pageShowFrameDelay(frameDelay);
}

void WebHost::writeStandardOutput(std::string_view text) { pageWriteOutput(text); }

void WebHost::visualPageChanged() { pageChanged(); }

void WebHost::sleepUntil(Clock::time_point deadline) {
  // Headless, the program runs at full speed.
  if (settings_.headless) return;
  const Clock::time_point now = Clock::now();
  if (deadline > now) {
    pageWaitUntil(toPageTime(deadline));
  } else if (now - lastResume_ > kLongestRun) {
    pageWaitUntil(toPageTime(now));
  } else {
    return;
  }
  lastResume_ = Clock::now();
}

}  // namespace lattice
