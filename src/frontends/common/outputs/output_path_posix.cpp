#include "frontends/common/outputs/output_path.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

namespace lattice {

namespace {

// Linux's limit on the links followed in one lookup.
constexpr int kMaxLinks = 40;

std::string nameOf(const std::string& path) { return path.substr(directoryOf(path).size()); }

// Follows the symbolic links of the path's last name to the name that is no
// link; errno is set when it cannot.
std::optional<std::string> followLinks(std::string path) {
  for (int links = 0;; ++links) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return path;  // a new file, or the target of a dangling link
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return path;
    if (links == kMaxLinks) {
      errno = ELOOP;
      return std::nullopt;
    }
    // Links of /proc report a size shorter than their target.
    std::vector<char> target(std::max<std::size_t>(static_cast<std::size_t>(info.st_size), PATH_MAX) + 1);
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    const std::string next(target.data(), static_cast<std::size_t>(length));
    path = next.starts_with('/') ? next : directoryOf(path) + next;
  }
}

// What identifies the file a path leads to: the file itself where it
// exists, else its directory and its name there.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const OutputPath& output) {
  if (!output.error.empty()) return std::nullopt;
  if (output.kind != OutputKind::NewFile) return Identity{output.file.st_dev, output.file.st_ino, ""};
  const std::string directory = directoryOf(output.path);
  struct stat info {};
  if (stat(directory.empty() ? "." : directory.c_str(), &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino, nameOf(output.path)};
}

}  // namespace

OutputPath findOutputPath(const std::string& path) {
  OutputPath output;
  output.path = path;
  if (path == "-") {
    output.kind = OutputKind::StandardOutput;
    if (fstat(STDOUT_FILENO, &output.file) != 0) output.error = std::strerror(errno);
    return output;
  }
  if (path.ends_with('/')) {
    output.error = "is a directory";
    return output;
  }
  if (stat(path.c_str(), &output.file) == 0) {
    if (S_ISDIR(output.file.st_mode)) {
      output.error = "is a directory";
    } else if (!S_ISREG(output.file.st_mode)) {
      // Opened by the path as given: a name such as /dev/stdout is a link
      // that only open() follows to what it stands for.
      output.kind = OutputKind::Stream;
    } else {
      output.kind = OutputKind::ExistingFile;
    }
  } else if (errno != ENOENT) {
    output.error = std::string("cannot create file: ") + std::strerror(errno);
  }
  if (!output.error.empty() || output.kind == OutputKind::Stream) return output;
  const auto followed = followLinks(path);
  if (!followed) {
    output.error = std::string("cannot create file: ") + std::strerror(errno);
    return output;
  }
  output.path = *followed;
  // A link that names no file by a path, such as that of a deleted file
  // under /proc, leads to a file that only open() reaches.
  struct stat end {};
  if (output.kind == OutputKind::ExistingFile &&
      (lstat(output.path.c_str(), &end) != 0 || end.st_dev != output.file.st_dev || end.st_ino != output.file.st_ino)) {
    output.kind = OutputKind::Stream;
    output.path = path;
  }
  return output;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool sameOutputFile(const std::string& first, const std::string& second) {
  const auto a = identityOf(findOutputPath(first));
  return a && a == identityOf(findOutputPath(second));
}

}  // namespace lattice
