/*
 * Shows a small modal window with one speed field and OK and Cancel buttons, built from plain
 * controls rather than a dialog template. showSaverDialog creates the window, ties a Dialog on its
 * own stack to it and runs the message loop. The window procedure answers the buttons: OK stores
 * the speed through keep and closes only if that worked. Destroying the window posts the quit
 * message that ends the loop.
 */
#include "frontends/win32_window/screensaver_dialog.hpp"

#include <string>

#include "frontends/common/hosts/speed_factor.hpp"
#include "frontends/common/outputs/wide_path_win32.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/win32_window/screensaver_settings.hpp"

namespace lattice {

namespace {

constexpr wchar_t kDialogClass[] = L"lattice-cartoon settings";
constexpr wchar_t kTitle[] = L"lattice-cartoon screensaver";
constexpr int kSpeedField = 100;
// The layout at 96 DPI, scaled to the monitor's.
constexpr int kMargin = 12;
constexpr int kWidth = 330;
constexpr int kLineHeight = 22;
constexpr int kButtonWidth = 80;

// What the window procedure needs, reached through the window's user data. It lives on the stack
// of showSaverDialog, so that function must not return while the window can still get commands.
struct Dialog {
  HWND window = nullptr;
  HWND speed = nullptr;
  int dpi = 96;
  // MulDiv rounds to the nearest pixel: 12 at 144 DPI gives 18.
  int scaled(int points) const { return MulDiv(points, dpi, 96); }
};

// For a child window the menu parameter carries the control's id, which comes back in the low word
// of WM_COMMAND's wParam.
HWND child(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int id, RECT area) {
  HWND control = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, area.left, area.top,
                                 area.right - area.left, area.bottom - area.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return control;
}

void buildControls(Dialog& dialog) {
  const int margin = dialog.scaled(kMargin);
  const int line = dialog.scaled(kLineHeight);
  const int width = dialog.scaled(kWidth) - 2 * margin;
  const int button = dialog.scaled(kButtonWidth);
  int top = margin;
  child(dialog.window, L"STATIC", L"Speed: a factor from 0.01 up to 1000 (1 is the normal pace)", 0, 0,
        {margin, top, margin + width, top + line});
  top += line;
  const std::wstring speed = widePath(settingNumber(loadSaverSettings().speed));
  dialog.speed = child(dialog.window, L"EDIT", speed.c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kSpeedField,
                       {margin, top, margin + width, top + line});
  top += line + margin;
  // The buttons are placed from the right edge. At 96 DPI the margin is 12 and the width 306, so
  // OK spans 152 to 232 and Cancel 238 to 318, half a margin apart.
  child(dialog.window, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
        {margin + width - 2 * button - margin / 2, top, margin + width - button - margin / 2, top + line + 4});
  child(dialog.window, L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
        {margin + width - button, top, margin + width, top + line + 4});
  // Selects the whole text, so that typing replaces the old speed.
  SendMessageW(dialog.speed, EM_SETSEL, 0, -1);
  SetFocus(dialog.speed);
}

// The speed typed, kept; false (and a word to the user) when it is not one.
bool keep(const Dialog& dialog) {
  wchar_t text[64] = {};
  GetWindowTextW(dialog.speed, text, static_cast<int>(std::size(text)));
  std::string typed;
  // A character outside ASCII becomes '?' instead of being cut to its low byte, which could pass
  // for a digit: U+0131 would turn into '1'.
  for (const wchar_t* c = text; *c; ++c) typed += *c < 128 ? static_cast<char>(*c) : '?';
  const std::optional<double> speed = parseSpeedFactor(typed);
  if (!speed) {
    const std::wstring message = L"The speed must be " + widePath(std::string(kSpeedRange)) + L".";
    MessageBoxW(dialog.window, message.c_str(), kTitle, MB_OK | MB_ICONWARNING);
    return false;
  }
  // The file is read again and only the speed replaced, so a restart time set there survives,
  // though the dialog does not show it.
  SaverSettings settings = loadSaverSettings();
  settings.speed = *speed;
  std::string error;
  if (!saveSaverSettings(settings, error)) {
    MessageBoxW(dialog.window, widePath(error).c_str(), kTitle, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for the messages sent while CreateWindowExW is still running, before the pointer is
  // stored.
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      if (!dialog) break;
      // When keep refuses the text or cannot save it, the window stays open for another try.
      if (LOWORD(wParam) == IDOK && keep(*dialog)) DestroyWindow(window);
      if (LOWORD(wParam) == IDCANCEL) DestroyWindow(window);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int showSaverDialog(HWND owner) {
  WNDCLASSEXW dialogClass{};
  dialogClass.cbSize = sizeof(dialogClass);
  dialogClass.lpfnWndProc = procedure;
  dialogClass.hInstance = GetModuleHandleW(nullptr);
  dialogClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  dialogClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  dialogClass.lpszClassName = kDialogClass;
  if (!RegisterClassExW(&dialogClass))
    return reportFailure("cannot register the settings dialog: " + systemMessage(GetLastError()));
  Dialog dialog;
  HDC screen = GetDC(nullptr);
  if (screen) {
    dialog.dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // The sum is 118 at 96 DPI. The buttons end at 94 (12 + 22 + 22 + 12 + 26), which leaves 24
  // below them. A change to the rows in buildControls must be made here too.
  const int height = dialog.scaled(2 * kMargin + 2 * kLineHeight + kMargin + kLineHeight + 4 + kMargin);
  RECT frame{0, 0, dialog.scaled(kWidth), height};
  // Grows the client area to the outer size with caption and border. Left and top may turn
  // negative, so the differences are what count.
  AdjustWindowRectEx(&frame, kStyle, FALSE, WS_EX_DLGMODALFRAME);
  dialog.window = CreateWindowExW(WS_EX_DLGMODALFRAME, kDialogClass, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
  if (!dialog.window) return reportFailure("cannot show the settings dialog: " + systemMessage(GetLastError()));
  // Must be set before the loop starts, since the procedure ignores button commands without it.
  SetWindowLongPtrW(dialog.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dialog));
  buildControls(dialog);
  // A disabled owner takes no mouse or keyboard input, which makes the window modal.
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(dialog.window, SW_SHOW);
  MSG message;
  // Ends on 0, the quit message, and on -1, an error.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Handles Tab, Enter and Escape as a real dialog would; Escape reaches the procedure as
    // IDCANCEL.
    if (IsDialogMessageW(dialog.window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (owner) {
    EnableWindow(owner, TRUE);
    SetForegroundWindow(owner);
  }
  return 0;
}

}  // namespace lattice
