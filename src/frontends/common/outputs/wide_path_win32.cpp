/*
 * Converts paths between the process's ANSI code page and the wide strings that the Windows calls
 * take, and turns system error codes into text for messages.
 */
#include "frontends/common/outputs/wide_path_win32.hpp"

#include <windows.h>

namespace lattice {

std::wstring widePath(const std::string& path) {
  if (path.empty()) return {};
  // The first call only measures. As the length is passed, no terminating null is counted or
  // stored.
  const int size = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}

std::string narrowPath(const std::wstring& path) {
  if (path.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

std::string systemMessage(unsigned long error) {
  // Stays null when no message is found, which LocalFree accepts; the text is then "error 1234"
  // for code 1234.
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  LocalFree(text);
  // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
  // is denied".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

}  // namespace lattice
