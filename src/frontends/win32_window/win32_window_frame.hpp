#pragma once
// The cartoon's Win32 window and what it hears: a window of its own
// (resizable, full screen with F11 or Alt+Enter, aware of each monitor's
// DPI), the screensaver's window over the whole virtual screen, or the
// preview, a child of the window that the screensaver settings name. Its
// procedure only records what came (a close, a key for the program, the
// input that ends a screensaver, a new size); the host acts on it at its
// next look, so that nothing is thrown through Windows' own code.

#include <windows.h>

#include <memory>
#include <string>

#include "frontends/common/picture/scaling.hpp"
#include "frontends/win32_window/dib_presenter.hpp"
#include "platform/type_ahead_buffer.hpp"

namespace lattice {

enum class WindowRole { Window, Screensaver, Preview };

class Win32WindowFrame {
 public:
  // Makes the window, shown; nullptr with the reason in `error` when it
  // cannot be made. `parent` is the preview's.
  static std::unique_ptr<Win32WindowFrame> open(WindowRole role, Scaling scaling, HWND parent, std::string& error);
  ~Win32WindowFrame();
  Win32WindowFrame(const Win32WindowFrame&) = delete;
  Win32WindowFrame& operator=(const Win32WindowFrame&) = delete;

  WindowRole role() const { return role_; }
  HWND handle() const { return window_; }
  DibPresenter& presenter() { return presenter_; }

  // Where the keys of a window of its own go (nullptr: nowhere).
  void sendKeysTo(TypeAheadBuffer* buffer) { keys_ = buffer; }
  // Dispatches every message waiting for this thread.
  void handleMessages();
  // Closed, a screensaver's key, click or move, a preview's parent gone.
  bool ended() const { return ended_; }
  // True once after the window was resized or uncovered beyond what the
  // presenter could repaint.
  bool takeStale();
  bool hidden() const;
  void setTitle(const std::string& utf8Title);
  // The interval between two frames of the monitor the window is on.
  double refreshSeconds() const;

 private:
  Win32WindowFrame(WindowRole role, Scaling scaling, HWND window, HWND parent);
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  // A key of a window of its own; false when Windows should see it too
  // (Alt+F4, Alt+Space).
  bool keyPressed(WPARAM virtualKey, LPARAM flags);
  void mouseMoved(LPARAM position);
  void toggleFullscreen();
  // The preview fills its parent, and ends when the parent is gone.
  void followParent();

  WindowRole role_;
  HWND window_;
  HWND parent_;
  DibPresenter presenter_;
  TypeAheadBuffer* keys_ = nullptr;
  bool ended_ = false;
  bool stale_ = true;
  bool fullscreen_ = false;
  WINDOWPLACEMENT windowed_{};
  bool pointerSeen_ = false;
  POINT pointerStart_{};
};

}  // namespace lattice
