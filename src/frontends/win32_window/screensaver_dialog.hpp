#pragma once
// The screensaver's settings (/c): a small dialog with the speed, kept in
// the settings file (screensaver_settings.hpp) when it is confirmed.

#include <windows.h>

namespace lattice {

// Shows the dialog over `owner` (or on its own) until it is closed; the
// exit status, 0, or 2 when it cannot be shown.
int showSaverDialog(HWND owner);

}  // namespace lattice
