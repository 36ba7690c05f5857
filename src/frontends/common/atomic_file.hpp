#pragma once
// An output file that appears whole or not at all: written to a temporary
// file beside the target and renamed into place by commit(). Abandoned
// (destroyed before commit), it leaves nothing behind. Created with the usual
// permissions (0666 less the umask).

#include <cstdio>
#include <string>

namespace lattice {

class AtomicFile {
 public:
  // Creates the temporary file; on failure error() says why and file() is null.
  explicit AtomicFile(std::string target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  std::FILE* file() const { return file_; }
  const std::string& target() const { return target_; }
  const std::string& error() const { return error_; }

  // Flushes, closes and renames into place; false (with error()) on failure,
  // in which case nothing is left behind.
  bool commit();

 private:
  void abandon();

  std::string target_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace lattice
