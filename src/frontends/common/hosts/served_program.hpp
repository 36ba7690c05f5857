#pragma once
// What a host that shows the program's pages and takes keys as they come
// (the window, the terminal, the web page) keeps of the program it serves:
// its display, observed for changes, and its type-ahead buffer, both handed
// over in Host::programStarting and valid until programEnded().

#include "platform/display_surface.hpp"
#include "platform/type_ahead_buffer.hpp"

namespace lattice {

struct ServedProgram {
  DisplaySurface* display = nullptr;  // null until the program starts
  TypeAheadBuffer* typeAhead = nullptr;

  // Called from programStarting: keeps both, and `observer` sees every change.
  void meet(DisplaySurface& shown, TypeAheadBuffer& keys, DisplayObserver& observer) {
    display = &shown;
    typeAhead = &keys;
    shown.setObserver(&observer);
  }
};

}  // namespace lattice
