/*
 * Sorts an output path into standard output, a stream, an existing file or a new one, and tells
 * whether two paths lead to one file. The sorting checks the spelling first, then the attributes,
 * and opens the file last to learn its type. The comparison goes by volume and file index where
 * the file can be opened, else by the folded full path. Neither writes to or creates the file.
 */
#include "frontends/common/outputs/output_path.hpp"

#include <windows.h>

#include <cwctype>
#include <optional>

#include "frontends/common/outputs/wide_path_win32.hpp"

namespace lattice {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The file a path names, opened for its identity only; invalid where nothing
// is there.
HANDLE openForIdentity(const std::wstring& path) {
  // An access of 0 with full sharing asks for neither reading nor writing, so a file that another
  // program is using can still be looked at. The backup flag lets a directory be opened too.
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What identifies a file: its volume and its index there; for a new file its
// full path, which Windows compares without regard to case.
struct Identity {
  DWORD volume = 0;
  std::uint64_t index = 0;
  std::wstring fullPath;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::string& path) {
  if (path == "-") return Identity{0, 0, L"-"};
  const std::wstring wide = widePath(path);
  if (const HANDLE file = openForIdentity(wide); file != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (known)
      return Identity{info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow, L""};
  }
  // Reached for a new file, or where the handle gave no file information. With C:\out as the
  // working directory, "A.ps" and "c:\OUT\a.ps" both become "c:\out\a.ps".
  wchar_t full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameW(wide.c_str(), sizeof full / sizeof full[0], full, nullptr);
  if (length == 0 || length >= sizeof full / sizeof full[0]) return std::nullopt;
  std::wstring folded(full, length);
  for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towlower(c));
  return Identity{0, 0, folded};
}

}  // namespace

OutputPath findOutputPath(const std::string& path) {
  OutputPath output;
  output.path = path;
  if (path == "-") {
    output.kind = OutputKind::StandardOutput;
    return output;
  }
  if (!path.empty() && isSeparator(path.back())) {
    output.error = "is a directory";
    return output;
  }
  const std::wstring wide = widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    output.error = "is a directory";
    return output;
  }
  const HANDLE file = openForIdentity(wide);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Only a missing last name makes a new file, with the kind left at its default; a missing
    // directory is another error code and is reported.
    if (error != ERROR_FILE_NOT_FOUND) output.error = "cannot create file: " + systemMessage(error);
    return output;  // a new file
  }
  // NUL, CON and the pipes are written as they stand.
  output.kind = GetFileType(file) == FILE_TYPE_DISK ? OutputKind::ExistingFile : OutputKind::Stream;
  CloseHandle(file);
  return output;
}

// A drive's colon ends the directory too: "C:a.ps" gives "C:", "out\a.ps" gives "out\" and "a.ps"
// gives "".
std::string directoryOf(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && !isSeparator(path[end - 1]) && path[end - 1] != ':') --end;
  return path.substr(0, end);
}

bool sameOutputFile(const std::string& first, const std::string& second) {
  const auto a = identityOf(first);
  // Two empty results would compare equal, so the first must hold an identity.
  return a && a == identityOf(second);
}

}  // namespace lattice
