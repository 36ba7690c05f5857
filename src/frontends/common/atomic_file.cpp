#include "frontends/common/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "frontends/common/output_path.hpp"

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

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  const OutputPath output = findOutputPath(target_);
  if (!output.error.empty()) {
    fail(output.error);
    return;
  }
  switch (output.kind) {
    case OutputKind::StandardOutput:
      file_ = stdout;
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
  if (fd >= 0) file_ = fdopen(fd, "wb");
  if (!file_) {
    fail(std::string("cannot write file: ") + std::strerror(errno));
    if (fd >= 0) close(fd);
  }
}

void AtomicFile::createTemporary(const std::string& path, const struct stat* existing) {
  std::string pattern = temporaryPatternFor(path);
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    fail((existing ? "cannot create a temporary file beside it: " : "cannot create file: ") +
         std::string(std::strerror(errno)));
    return;
  }
  temporary_ = pattern;
  destination_ = path;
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
  file_ = fdopen(fd, "wb");
  if (!file_) {
    fail(std::string("cannot create file: ") + std::strerror(errno));
    close(fd);
    abandon();
  }
}

bool AtomicFile::commit() {
  if (!file_) return false;
  bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  // Only a file has its bytes to wait for; a terminal or pipe refuses fsync.
  if (written && !temporary_.empty()) written = fsync(fileno(file_)) == 0;
  const int savedErrno = errno;
  const bool closed = file_ == stdout || std::fclose(file_) == 0;
  file_ = nullptr;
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
  if (file_ && file_ != stdout) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace lattice
