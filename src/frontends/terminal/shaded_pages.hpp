#pragma once
// What the terminal picture's cells show for the pages shown lately. In
// playback page 0 is, frame after frame, a copy of one of the six frame
// pages, which no longer change: their cells are worked out once (the
// pixels counted into dots, each cell's colour) instead of on every frame.
// A page is known by its pixels, so a page that changes is never taken for
// one kept.

#include <cstdint>
#include <vector>

#include "platform/display_surface.hpp"

namespace lattice {

class ShadedPages {
 public:
  ShadedPages();

  // Forgets every page (the picture's layout changed).
  void clear();

  // The cells kept for `page` (per cell: colour << 8 | dots), or nothing.
  const std::vector<std::uint32_t>* find(const Page& page);

  // The place to shade `page` into, taken from the page used longest ago.
  std::vector<std::uint32_t>& store(const Page& page);

 private:
  // The six frame pages and room to spare.
  static constexpr std::size_t kKept = 8;

  struct Entry {
    Page page{};
    std::vector<std::uint32_t> cells;
    std::uint64_t lastUse = 0;  // 0: holds nothing
  };
  std::vector<Entry> entries_;
  std::uint64_t uses_ = 0;
};

}  // namespace lattice
