#include "frontends/common/outputs/atomic_file.hpp"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "frontends/common/outputs/output_path.hpp"
#include "frontends/common/outputs/stream_output.hpp"

namespace lattice {

namespace {

constexpr std::string_view kRandomPart = ".XXXXXX";

// ".NAME.XXXXXX" in the file's directory, NAME shortened where the whole
// would pass the directory's limit on names (at a character's start, so a
// UTF-8 name stays valid); mkstemp replaces the Xs with random characters.
std::string temporaryPatternFor(const std::string& path) {
  const std::string directory = directoryOf(path);
  std::string name(1, '.');
  name.append(path, directory.size());
  const long limit = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  const std::size_t longest = (limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX) - kRandomPart.size();
  if (name.size() > longest) {
    std::size_t cut = longest;
    while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return directory + name + std::string(kRandomPart);
}

mode_t creationMask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// What mkstemp would do to the pattern's Xs.
void fillRandomPart(std::string& pattern) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (std::size_t i = pattern.size() - kRandomPart.size() + 1; i < pattern.size(); ++i)
    pattern[i] = kLetters[letter(random)];
}

std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the new file the permissions (and where allowed, the owner) of the
// one it replaces, or those a new file gets.
void takeOver(int fd, const struct stat* existing) {
  if (existing) {
    // The owner first, as a change of owner may clear mode bits; where the
    // user may not give the file away, at least its group. The file is
    // written either way.
    [[maybe_unused]] const bool owned = fchown(fd, existing->st_uid, existing->st_gid) == 0 ||
                                        fchown(fd, static_cast<uid_t>(-1), existing->st_gid) == 0;
    fchmod(fd, existing->st_mode & 0777);
  } else {
    fchmod(fd, 0666 & ~creationMask());  // mkstemp makes it 0600
  }
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  const OutputPath output = findOutputPath(target_);
  if (!output.error.empty()) {
    fail(output.error);
    return;
  }
  switch (output.kind) {
    case OutputKind::StandardOutput:
      std::fflush(stdout);
      file_ = openStreamOutput(STDOUT_FILENO, CloseDescriptor::No);
      stream_ = true;
      if (!file_) fail(std::string("cannot write file: ") + std::strerror(errno));
      break;
    case OutputKind::Stream:
      openDirectly(output.path);
      break;
    case OutputKind::ExistingFile:
      // Only what the user may write is replaced, as open() would judge it.
      if (const int fd = open(output.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); fd >= 0) {
        close(fd);
        createTemporary(output.path, &output.file);
      } else {
        fail(std::string("cannot write file: ") + std::strerror(errno));
      }
      break;
    case OutputKind::NewFile:
      createTemporary(output.path, nullptr);
      break;
  }
}

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::openDirectly(const std::string& path) {
  // O_TRUNC is ignored by devices, FIFOs and terminals.
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) file_ = openStreamOutput(fd, CloseDescriptor::Yes);
  stream_ = true;
  if (!file_) {
    fail(std::string("cannot write file: ") + std::strerror(errno));
    if (fd >= 0) close(fd);
  }
}

void AtomicFile::createTemporary(const std::string& path, const struct stat* existing) {
  destination_ = path;
  if (createUnnamed(path, existing)) return;
  std::string pattern = temporaryPatternFor(path);
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    const int reason = errno;
    if (existing && (reason == EACCES || reason == EPERM) && openInPlace(path)) return;
    fail((existing ? "cannot create a temporary file beside it: " : "cannot create file: ") +
         std::string(std::strerror(reason)));
    return;
  }
  temporary_ = pattern;
  takeOver(fd, existing);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    fail(std::string("cannot create file: ") + std::strerror(errno));
    close(fd);
    abandon();
  }
}

bool AtomicFile::createUnnamed(const std::string& path, const struct stat* existing) {
#ifdef O_TMPFILE
  const std::string directory = directoryOf(path);
  const int fd = open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // commit() names it through /proc, which a bare chroot may lack.
  if (access(descriptorPath(fd).c_str(), F_OK) != 0 || !(file_ = fdopen(fd, "wb"))) {
    close(fd);
    return false;
  }
  takeOver(fd, existing);
  unnamedFd_ = fd;
  return true;
#else
  static_cast<void>(path);
  static_cast<void>(existing);
  return false;
#endif
}

bool AtomicFile::openInPlace(const std::string& path) {
  // Without a temporary nothing can keep the old file whole: the new bytes
  // go over it as they come, and it is cut to their length only once they
  // are all there. A run stopped before leaves the old length with the new
  // bytes over its start, where ">" would have left the new bytes alone.
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  file_ = fdopen(fd, "wb");
  if (!file_) {
    close(fd);
    return false;
  }
  inPlace_ = true;
  return true;
}

// Links the unnamed temporary into the directory under a name of its own,
// for rename() to put in place (linkat cannot replace a file).
bool AtomicFile::nameUnnamed() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporaryPatternFor(destination_);
    fillRandomPart(name);
    if (linkat(AT_FDCWD, descriptorPath(unnamedFd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool AtomicFile::commit() {
  if (!file_) return false;
  bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  const int fd = fileno(file_);
  if (written && inPlace_) {
    const off_t end = ftello(file_);
    written = end >= 0 && ftruncate(fd, end) == 0;
  }
  // Only a file has its bytes to wait for; a terminal or pipe refuses fsync.
  if (written && !stream_) written = fsync(fd) == 0;
  if (written && unnamedFd_ >= 0) written = nameUnnamed();
  const int savedErrno = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  unnamedFd_ = -1;
  if (!written || !closed) {
    fail(std::string("cannot write file: ") + std::strerror(written ? errno : savedErrno));
    abandon();
    return false;
  }
  if (!temporary_.empty() && std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    fail(std::string("cannot write file: ") + std::strerror(errno));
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
  if (file_) {
    // What is still buffered is not wanted any more: a stalled reader must
    // not hold the end up, nor a full disk.
    __fpurge(file_);
    std::fclose(file_);
  }
  file_ = nullptr;
  unnamedFd_ = -1;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace lattice
