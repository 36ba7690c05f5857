/*
 * Creates the window for one of three roles and turns its messages into state that the owner
 * polls. open() makes the window, builds the object around it and only then routes messages
 * through procedure() to handle(). Handlers set ended_ and stale_, push keys into the buffer given
 * to sendKeysTo(), or resize the window. The owner calls handleMessages() on the thread that made
 * the window, since Windows queues messages per thread, and then reads ended() and takeStale().
 */
#include "frontends/win32_window/win32_window_frame.hpp"

#include <cstdlib>

#include "frontends/common/keys/window_keys.hpp"
#include "frontends/common/outputs/wide_path_win32.hpp"
#include "frontends/win32_window/win32_keys.hpp"

namespace lattice {

namespace {

constexpr wchar_t kWindowClass[] = L"lattice-cartoon";
// A window of its own opens at 960 x 720 (at 96 DPI), or the largest 4:3
// size that leaves room for its frame on a smaller screen.
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int kDefaultDpi = 96;
// A screensaver ends on a pointer moved further than this from where it
// was first seen: a desk's vibration is no user.
constexpr int kPointerTolerance = 4;
constexpr double kFallbackRefreshSeconds = 1.0 / 60;

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

// The static's initializer runs once in the process, so further windows share the class, and a
// failed registration is remembered too.
bool registerClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    // CreateWindowExW sends messages before there is an object to take them, so a window starts
    // with the default procedure and open() swaps in the real one.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    windowClass.hbrBackground = nullptr;  // the presenter paints everything, black bars included
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass);
  }();
  return atom != 0;
}

// The client size of a new window of its own, in pixels of the primary
// monitor at its DPI.
SIZE defaultClientSize(UINT dpi) {
  // At 144 DPI this gives 960 * 144 / 96 = 1440 by 720 * 144 / 96 = 1080.
  const int width = MulDiv(kDefaultWidth, static_cast<int>(dpi), kDefaultDpi);
  const int height = MulDiv(kDefaultHeight, static_cast<int>(dpi), kDefaultDpi);
  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return {width, height};
  // A tenth of the work area is kept back for the title bar and borders, which the client size
  // leaves out.
  const int roomWidth = (work.right - work.left) * 9 / 10;
  const int roomHeight = (work.bottom - work.top) * 9 / 10;
  if (roomWidth >= width && roomHeight >= height) return {width, height};
  // The tighter of the two limits sets the height. A 1280 x 680 work area leaves 1152 x 612, so
  // the height is min(612, 864) = 612 and the width 612 * 4 / 3 = 816. The floor of 1 keeps both
  // sides above zero.
  const int fitted = std::max(1, std::min(roomHeight, roomWidth * 3 / 4));
  return {fitted * 4 / 3, fitted};
}

UINT systemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDefaultDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

std::unique_ptr<Win32WindowFrame> Win32WindowFrame::open(WindowRole role, Scaling scaling, HWND parent,
                                                         std::string& error) {
  if (!registerClass()) {
    error = "cannot register the window class: " + systemMessage(GetLastError());
    return nullptr;
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND window = nullptr;
  switch (role) {
    case WindowRole::Window: {
      const SIZE client = defaultClientSize(systemDpi());
      // The rectangle grows outwards from the client area, so its left and top turn negative; the
      // outer size is therefore right - left and bottom - top.
      RECT frame{0, 0, client.cx, client.cy};
      AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
      window = CreateWindowExW(0, kWindowClass, L"lattice-cartoon", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
      break;
    }
    // The virtual screen starts at negative coordinates when a monitor lies left of or above the
    // primary one, so its origin is asked for along with its size.
    case WindowRole::Screensaver:
      // Every monitor: the virtual screen, above every other window.
      window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, L"lattice-cartoon", WS_POPUP,
                               GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
                               nullptr, instance, nullptr);
      break;
    case WindowRole::Preview: {
      RECT area{};
      // A client rectangle starts at 0, 0, so right and bottom are the width and height to fill.
      if (!GetClientRect(parent, &area)) {
        error = "cannot draw in the preview window: " + systemMessage(GetLastError());
        return nullptr;
      }
      window = CreateWindowExW(0, kWindowClass, L"lattice-cartoon", WS_CHILD, 0, 0, area.right, area.bottom, parent,
                               nullptr, instance, nullptr);
      break;
    }
  }
  if (!window) {
    error = "cannot open a window: " + systemMessage(GetLastError());
    return nullptr;
  }
  // From here the object owns the window, and its destructor destroys it.
  std::unique_ptr<Win32WindowFrame> frame(new Win32WindowFrame(role, scaling, window, parent));
  // The pointer is stored before the procedure is swapped, so procedure() finds its object from
  // its first message. The object lives on the heap, so this address holds when the unique_ptr
  // passes to the caller.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame.get()));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32WindowFrame::procedure));
  if (role == WindowRole::Window) {
    // Made at the system's DPI; on a monitor of another, the size in
    // points stays what it was.
    const UINT dpi = GetDpiForWindow(window);
    if (dpi != systemDpi()) {
      const SIZE client = defaultClientSize(dpi);
      RECT outer{0, 0, client.cx, client.cy};
      AdjustWindowRectExForDpi(&outer, kWindowStyle, FALSE, 0, dpi);
      SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // SW_SHOWNA shows the preview without taking the activation from the window it sits in.
  ShowWindow(window, role == WindowRole::Preview ? SW_SHOWNA : SW_SHOW);
  // Keys go to the foreground window, and a key press has to reach the screensaver to end it.
  if (role == WindowRole::Screensaver) SetForegroundWindow(window);
  // Sends a pending WM_PAINT straight to the procedure, so handle() can run before open() returns.
  UpdateWindow(window);
  return frame;
}

Win32WindowFrame::Win32WindowFrame(WindowRole role, Scaling scaling, HWND window, HWND parent)
    : role_(role), window_(window), parent_(parent), presenter_(window, scaling) {
  // GetWindowPlacement needs the length filled in beforehand; toggleFullscreen() relies on it.
  windowed_.length = sizeof(windowed_);
}

Win32WindowFrame::~Win32WindowFrame() {
  // Windows destroys a child along with its parent, so a preview's window may already be gone.
  if (!IsWindow(window_)) return;
  // DestroyWindow sends messages while it works; with the default procedure back in place, none of
  // them reaches an object being torn down.
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  DestroyWindow(window_);
}

LRESULT CALLBACK Win32WindowFrame::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<Win32WindowFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!frame) return DefWindowProcW(window, message, wParam, lParam);
  return frame->handle(message, wParam, lParam);
}

LRESULT Win32WindowFrame::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool screensaver = role_ == WindowRole::Screensaver;
  switch (message) {
    // The default handling would destroy the window at once. Here it stays valid until the
    // destructor, so the owner can still use it while winding down.
    case WM_CLOSE:
      ended_ = true;
      return 0;
    case WM_DESTROY:
      // The preview's parent went, taking its children.
      ended_ = true;
      return 0;
    // Claiming the background as erased avoids a flash of blank window before each repaint.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      if (!presenter_.paint()) stale_ = true;
      return 0;
    case WM_SIZE:
      presenter_.invalidate();
      stale_ = true;
      return 0;
    case WM_DPICHANGED: {
      // The size Windows proposes keeps the window's size in points.
      const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
      // A full screen window keeps the monitor's rectangle rather than the proposed size.
      if (!fullscreen_)
        SetWindowPos(window_, nullptr, proposed->left, proposed->top, proposed->right - proposed->left,
                     proposed->bottom - proposed->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (screensaver) {
        ended_ = true;
        return 0;
      }
      if (role_ == WindowRole::Window && keyPressed(wParam, lParam)) return 0;
      break;
    case WM_SYSCHAR:
      // Alt+letters beep as menu keys without a menu.
      if (role_ == WindowRole::Window) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      if (screensaver) ended_ = true;
      break;
    case WM_MOUSEMOVE:
      if (screensaver) mouseMoved(lParam);
      break;
    case WM_SETCURSOR:
      if (screensaver) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      // No other screensaver starts over ours, nor the monitor's power saving.
      if (screensaver && ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

bool Win32WindowFrame::keyPressed(WPARAM virtualKey, LPARAM flags) {
  // Bit 30 tells that the key was already down, which marks an auto-repeat.
  const bool repeat = (flags & (1L << 30)) != 0;
  const WindowKeyPress press = win32KeyPressNow(static_cast<unsigned>(virtualKey));
  if (isFullscreenToggle(press)) {
    // Holding F11 would otherwise flip the window back and forth; the repeats are swallowed all
    // the same.
    if (!repeat) toggleFullscreen();
    return true;
  }
  // Alt+F4 closes and Alt+Space opens the window menu, as everywhere.
  if (press.alt && (virtualKey == VK_F4 || virtualKey == VK_SPACE)) return false;
  // A press without an entry, or with no buffer set, is dropped but still counts as handled.
  if (const std::optional<KeyEntry> entry = mapKeyPress(press); entry && keys_) {
    // Ctrl+Break empties the buffer before it stores its entry, as the BIOS does.
    if (*entry == kCtrlBreakEntry) keys_->clear();
    keys_->push(*entry);
  }
  return true;
}

void Win32WindowFrame::mouseMoved(LPARAM position) {
  // LOWORD and HIWORD are unsigned, and the cast to short restores the sign: 65535 becomes -1.
  POINT at{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  // Windows also sends a move when a window appears under a resting pointer, so the first one only
  // sets the starting point.
  if (!pointerSeen_) {
    pointerSeen_ = true;
    pointerStart_ = at;
    return;
  }
  // The distance is measured from the start, not from the last move, so a slow drift adds up. From
  // x = 100, 104 is still tolerated and 105 ends the run.
  if (std::abs(at.x - pointerStart_.x) > kPointerTolerance || std::abs(at.y - pointerStart_.y) > kPointerTolerance)
    ended_ = true;
}

void Win32WindowFrame::toggleFullscreen() {
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  if (!fullscreen_) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // The placement, with its maximized state, is saved before anything changes; if either call
    // fails the window stays as it is.
    if (!GetWindowPlacement(window_, &windowed_) ||
        !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    // Set before the calls below, because they can send messages into handle(), which reads this
    // flag on a DPI change.
    fullscreen_ = true;
    SetWindowLongPtrW(window_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(kWindowStyle)) | WS_POPUP);
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    return;
  }
  fullscreen_ = false;
  SetWindowLongPtrW(window_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | kWindowStyle);
  SetWindowPlacement(window_, &windowed_);
  // A new style shows in the frame only after SWP_FRAMECHANGED; the other flags keep the place,
  // size and order just restored.
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

// A child gets no message when its parent is resized, so the sizes are compared after each round
// of messages. The move brings a WM_SIZE, which marks the picture stale.
void Win32WindowFrame::followParent() {
  if (!IsWindow(parent_)) {
    ended_ = true;
    return;
  }
  RECT area{};
  RECT own{};
  if (GetClientRect(parent_, &area) && GetClientRect(window_, &own) &&
      (area.right != own.right || area.bottom != own.bottom))
    MoveWindow(window_, 0, 0, area.right, area.bottom, TRUE);
}

void Win32WindowFrame::handleMessages() {
  MSG message;
  // The null window filter also takes messages posted to the thread itself, such as WM_QUIT, which
  // belongs to no window.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The session ends: the run ends with it.
    if (message.message == WM_QUIT) ended_ = true;
    DispatchMessageW(&message);
  }
  if (role_ == WindowRole::Preview) followParent();
}

bool Win32WindowFrame::takeStale() {
  const bool stale = stale_;
  stale_ = false;
  return stale;
}

// A minimized window still counts as visible to Windows, hence both tests. IsWindowVisible is also
// false for a preview whose parent is hidden.
bool Win32WindowFrame::hidden() const { return IsIconic(window_) || !IsWindowVisible(window_); }

void Win32WindowFrame::setTitle(const std::string& utf8Title) { SetWindowTextW(window_, widePath(utf8Title).c_str()); }

double Win32WindowFrame::refreshSeconds() const {
  HDC screen = GetDC(window_);
  // A rate of 144 gives 1 / 144, about 6.9 ms; with no device context the rate is 0 and the
  // fallback applies.
  const int rate = screen ? GetDeviceCaps(screen, VREFRESH) : 0;
  if (screen) ReleaseDC(window_, screen);
  // 0 and 1 stand for the hardware's default.
  return rate > 1 ? 1.0 / rate : kFallbackRefreshSeconds;
}

}  // namespace lattice
