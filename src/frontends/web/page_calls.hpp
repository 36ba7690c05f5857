#pragma once
// What the C++ side asks of the web page, implemented in JavaScript
// (page_library.js) and called straight from WebAssembly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/program.hpp"
#include "frontends/common/hosts/progress_title.hpp"
#include "platform/display_surface.hpp"
#include "platform/pc_keys.hpp"
#include "platform/type_ahead_buffer.hpp"

extern "C" {
void lattice_page_attach(const std::uint8_t* page, const void* palette, int framePages);
// Each key entry as character | scan code << 8; each key without a
// character as its plain scan code | its Ctrl scan code << 8.
void lattice_page_set_keys(int enter, int escape, int space, int ctrlBreak, int up, int down, int left, int right);
void lattice_page_print_line(const char* text, std::size_t length);
void lattice_page_clear_text();
void lattice_page_write_output(const char* text, std::size_t length);
int lattice_page_take_key(double upTo);
void lattice_page_changed();
void lattice_page_show_progress(double commits, int percent, const char* title, std::size_t length);
void lattice_page_show_frame_delay(const char* titleStart, std::size_t length, double frameDelay);
void lattice_page_dump(const std::uint8_t* bytes, int length);
// Asynchronous: the program is suspended until the page wakes it.
void lattice_page_wait_until(double time);
}

namespace lattice {

static_assert(sizeof(Rgb) == 3, "the page reads the palette as packed RGB triples");

// Page 0 and the palette, which the page reads when it draws the canvas, and
// how many frame pages playback cycles through.
inline void pageAttach(const std::uint8_t* page, const Rgb* palette) {
  lattice_page_attach(page, palette, kFramePageCount);
}
// The PC keys that the page's keyboard and buttons type, from the one table.
inline void pageSetKeys() {
  const auto entry = [](KeyEntry key) { return key.character | key.scanCode << 8; };
  const auto cursor = [](PcKey key) { return key.plain | key.control << 8; };
  lattice_page_set_keys(entry(kPcEnter), entry(kPcEsc), entry(kPcSpace), entry(kCtrlBreakEntry), cursor(kPcUp),
                        cursor(kPcDown), cursor(kPcLeft), cursor(kPcRight));
}
inline void pagePrintLine(std::string_view text) { lattice_page_print_line(text.data(), text.size()); }
inline void pageClearText() { lattice_page_clear_text(); }
// Standard output: the run-time error report, shown on the end screen.
inline void pageWriteOutput(std::string_view text) { lattice_page_write_output(text.data(), text.size()); }
// The next key typed at or before `upTo` (performance.now() milliseconds).
inline std::optional<KeyEntry> pageTakeKey(double upTo) {
  const int key = lattice_page_take_key(upTo);
  if (key < 0) return std::nullopt;
  return KeyEntry{static_cast<std::uint8_t>(key & 0xFF), static_cast<std::uint8_t>(key >> 8)};
}
// Page 0 changed: it is drawn again when the program next waits.
inline void pageChanged() { lattice_page_changed(); }
// The build-up's progress: the commits made, and the title and percent shown.
inline void pageShowProgress(std::uint64_t commits) {
  const std::string title = buildUpTitle(commits);
  lattice_page_show_progress(static_cast<double>(commits), buildUpPercent(commits), title.data(), title.size());
}
// A playback frame, its frameDelay in the title.
inline void pageShowFrameDelay(Single frameDelay) {
  lattice_page_show_frame_delay(kPlaybackTitleStart.data(), kPlaybackTitleStart.size(), frameDelay.value());
}
inline void pageDump(const std::uint8_t* bytes, int length) { lattice_page_dump(bytes, length); }
// Draws page 0, then suspends the program until performance.now() has
// reached `time`.
inline void pageWaitUntil(double time) { lattice_page_wait_until(time); }

}  // namespace lattice
