// A stand-in for the Screen Saver Settings' preview: a window of ours in
// which lattice-cartoon.scr /p draws, as Windows makes it do.
//
//   preview_parent.exe SCREENSAVER
//
// Opens a 320 x 240 window, starts SCREENSAVER /p with its number, and
// says on standard output, a line each, what it sees, waiting for a line
// on standard input between the steps so that the test can look at the
// screen:
//   child WIDTHxHEIGHT     the screensaver's window in ours, and its size
//   resized WIDTHxHEIGHT   its size once ours is 400 x 300
//   ended STATUS           the screensaver's exit status once ours is gone
// A step that does not come within its time says "timeout" and ends it
// with status 1.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr DWORD kStepTimeout = 60000;

// Handles our window's messages until `done` says so or the time is up.
template <typename Done>
bool pumpUntil(Done done) {
  const ULONGLONG deadline = GetTickCount64() + kStepTimeout;
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

SIZE clientSize(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  return {area.right, area.bottom};
}

void say(const char* what, SIZE size) {
  std::printf("%s %ldx%ld\n", what, size.cx, size.cy);
  std::fflush(stdout);
}

// The test's go-ahead for the next step.
void awaitLine() {
  char line[64];
  (void)std::fgets(line, sizeof line, stdin);
}

int timeout(const char* step) {
  std::printf("timeout %s\n", step);
  std::fflush(stdout);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: preview_parent.exe SCREENSAVER\n", stderr);
    return 2;
  }
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = L"preview parent";
  RegisterClassW(&windowClass);
  RECT frame{0, 0, 320, 240};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND parent = CreateWindowW(L"preview parent", L"preview parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!parent) return 2;

  std::wstring command =
      L"\"" + std::wstring(argv[1]) + L"\" /p " + std::to_wstring(reinterpret_cast<std::uintptr_t>(parent));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 2;
  CloseHandle(process.hThread);

  HWND child = nullptr;
  if (!pumpUntil([&] { return (child = FindWindowExW(parent, nullptr, L"lattice-cartoon", nullptr)) != nullptr; }))
    return timeout("child");
  say("child", clientSize(child));
  awaitLine();

  frame = {0, 0, 400, 300};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  SetWindowPos(parent, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
  if (!pumpUntil([&] { return clientSize(child).cx == 400 && clientSize(child).cy == 300; })) return timeout("resize");
  say("resized", clientSize(child));
  awaitLine();

  DestroyWindow(parent);
  if (WaitForSingleObject(process.hProcess, kStepTimeout) != WAIT_OBJECT_0) return timeout("end");
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  std::printf("ended %lu\n", status);
  std::fflush(stdout);
  return 0;
}
