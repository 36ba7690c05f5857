#pragma once
// An output file as a user expects one to be written (see output_path.hpp
// for where a path leads). A regular file appears whole or not at all: it
// is written to a temporary file beside it and renamed over it by commit(),
// and a file that was there keeps its permissions, and its owner where the
// process may set it. Abandoned (destroyed before commit), it leaves nothing
// behind. A device, FIFO, terminal or standard output ("-") gets the bytes
// directly as they are written: nothing is left to clean up, nor can what
// was sent be taken back.

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace lattice {

class AtomicFile {
 public:
  // Opens the output; on failure error() says why and file() is null.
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
  void openDirectly(const std::string& path);
  void createTemporary(const std::string& path, const struct stat* existing);
  void fail(const std::string& problem);
  void abandon();

  std::string target_;
  std::string destination_;  // the regular file that the temporary replaces
  std::string temporary_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace lattice
