#include "frontends/common/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lattice {

namespace {

std::string temporaryNameFor(const std::string& target, int attempt) {
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return directory + "." + name + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  struct stat info{};
  if (stat(target_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error_ = target_ + ": is a directory";
    return;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = temporaryNameFor(target_, attempt);
    const int fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file_ = fdopen(fd, "wb");
      if (!file_) close(fd);
      break;
    }
    if (errno != EEXIST) break;
  }
  if (!file_) {
    error_ = target_ + ": cannot create file: " + std::strerror(errno);
    temporary_.clear();
  }
}

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::commit() {
  if (!file_) return false;
  const bool written = std::fflush(file_) == 0 && !std::ferror(file_) && fsync(fileno(file_)) == 0;
  const int savedErrno = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed) {
    error_ = target_ + ": cannot write file: " + std::strerror(written ? errno : savedErrno);
    abandon();
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_ = target_ + ": cannot write file: " + std::strerror(errno);
    abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

void AtomicFile::abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace lattice
