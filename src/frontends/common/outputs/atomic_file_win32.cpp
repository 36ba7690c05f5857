// The output file on Windows: the temporary ".NAME.XXXXXX" beside the file,
// flushed to the disk and put in place with ReplaceFileW (which keeps the
// old file's attributes and security) or, for a new file, MoveFileExW with
// write-through. Until then the temporary is deleted on close, so that it
// goes with a process that is ended from outside too. Standard output, NUL,
// CON and pipes are written as they stand, in binary: no byte is turned into
// another on the way.

#include "frontends/common/outputs/atomic_file.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <random>

#include "frontends/common/outputs/output_path.hpp"
#include "frontends/common/outputs/wide_path_win32.hpp"

namespace lattice {

namespace {

std::string temporaryNameFor(const std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  const std::string directory = directoryOf(path);
  std::string name = directory + "." + path.substr(directory.size()) + ".";
  for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
  return name;
}

// Whether the file goes when its handle is closed.
bool setDeletedOnClose(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

std::FILE* streamOf(HANDLE handle) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) _close(fd);
  return file;
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  const OutputPath output = findOutputPath(target_);
  if (!output.error.empty()) {
    fail(output.error);
    return;
  }
  switch (output.kind) {
    case OutputKind::StandardOutput: {
      std::fflush(stdout);
      // A copy of the descriptor, so that closing the stream leaves standard
      // output open.
      const int fd = _dup(_fileno(stdout));
      file_ = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
      if (file_) _setmode(fd, _O_BINARY);
      stream_ = true;
      if (!file_) fail("cannot write file: standard output is closed");
      break;
    }
    case OutputKind::Stream:
      openDirectly(output.path);
      break;
    case OutputKind::ExistingFile:
      createTemporary(output.path, &output.file);
      break;
    case OutputKind::NewFile:
      createTemporary(output.path, nullptr);
      break;
  }
}

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::openDirectly(const std::string& path) {
  stream_ = true;
  const HANDLE handle = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    fail("cannot write file: " + systemMessage(GetLastError()));
    return;
  }
  file_ = streamOf(handle);
  if (!file_) fail("cannot write file: no stream for it");
}

void AtomicFile::createTemporary(const std::string& path, const struct stat* existing) {
  destination_ = path;
  inPlace_ = existing != nullptr;  // here: the temporary replaces a file that is there
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = temporaryNameFor(path);
    const HANDLE handle = CreateFileW(widePath(name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
      fail((existing ? "cannot create a temporary file beside it: " : "cannot create file: ") + systemMessage(error));
      return;
    }
    temporary_ = name;
    setDeletedOnClose(handle, true);
    file_ = streamOf(handle);
    if (!file_) {
      fail("cannot create file: no stream for it");
      abandon();
    }
    return;
  }
  fail("cannot create file: no free temporary name beside it");
}

bool AtomicFile::commit() {
  if (!file_) return false;
  bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  DWORD error = written ? 0 : ERROR_WRITE_FAULT;
  // Only a file has its bytes to wait for; a pipe or a device has none.
  if (written && !stream_) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)));
    written = FlushFileBuffers(handle) != 0 && setDeletedOnClose(handle, false);
    if (!written) error = GetLastError();
  }
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed) {
    fail("cannot write file: " + systemMessage(written ? ERROR_WRITE_FAULT : error));
    abandon();
    return false;
  }
  if (temporary_.empty()) return true;
  const std::wstring from = widePath(temporary_);
  const std::wstring to = widePath(destination_);
  // ReplaceFileW keeps what the old file had (attributes, security); where
  // it cannot, or nothing was there, the move replaces it as one step.
  bool replaced = inPlace_ && ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                           nullptr) != 0;
  if (!replaced)
    replaced = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!replaced) {
    fail("cannot write file: " + systemMessage(GetLastError()));
    abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

void AtomicFile::fail(const std::string& problem) {
  error_ = (target_ == "-" ? "standard output" : target_) + ": " + problem;
}

void AtomicFile::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) {
    DeleteFileW(widePath(temporary_).c_str());
    temporary_.clear();
  }
}

}  // namespace lattice
