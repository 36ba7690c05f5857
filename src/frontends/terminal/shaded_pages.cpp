/*
 * Keeps a fixed set of entries ranked by a running counter that find() advances on a hit and
 * store() on every call, so the smallest lastUse marks the entry to replace.
 */
#include "frontends/terminal/shaded_pages.hpp"

#include <algorithm>

namespace lattice {

ShadedPages::ShadedPages() : entries_(kKept) {}

void ShadedPages::clear() {
  for (Entry& entry : entries_) entry.lastUse = 0;
}

const std::vector<std::uint32_t>* ShadedPages::find(const Page& page) {
  for (Entry& entry : entries_) {
    if (entry.lastUse != 0 && entry.page == page) {
      entry.lastUse = ++uses_;
      return &entry.cells;
    }
  }
  return nullptr;
}

std::vector<std::uint32_t>& ShadedPages::store(const Page& page) {
  Entry& oldest = *std::min_element(entries_.begin(), entries_.end(),
                                    [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
  oldest.page = page;
  oldest.lastUse = ++uses_;
  // These are still the replaced page's cells: the caller must overwrite them before find()
  // returns them for the new page.
  return oldest.cells;
}

}  // namespace lattice
