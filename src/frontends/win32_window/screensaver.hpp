#pragma once
// lattice-cartoon.scr: the cartoon as a Windows screensaver. /s draws it full
// screen over every monitor until a key, a click or a move of the pointer;
// /p draws the preview into the window the settings give it; /c shows the
// settings. Like the Linux screensaver it starts the drawing over after
// some minutes of playback.

#include "frontends/win32_window/screensaver_command.hpp"

namespace lattice {

// Returns the exit status: 0 for every ending, 2 when the window cannot be
// made or drawn in (with a one-line message on standard error).
int runWin32Screensaver(const ScreensaverCommand& command);

}  // namespace lattice
