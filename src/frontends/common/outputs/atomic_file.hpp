#pragma once
// An output file as a user expects one to be written (see output_path.hpp
// for where a path leads). A regular file appears whole or not at all: it
// is written to a temporary file beside it and renamed over it by commit(),
// and a file that was there keeps its permissions, and its owner where the
// process may set it. The temporary has no name while it is written where
// the file system allows it (O_TMPFILE), so that not even SIGKILL leaves it
// behind; elsewhere it is ".NAME.XXXXXX". Abandoned (destroyed before
// commit), it leaves nothing behind. A file that the user may write in a
// directory that the user may not is written in place, as the shell's ">"
// would. A device, FIFO, terminal or standard output ("-") gets the bytes
// directly as they are written (see stream_output.hpp): nothing is left to
// clean up, nor can what was sent be taken back.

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

  // True for a pipe, FIFO, terminal or device, which cannot take back or
  // revisit what it was given.
  bool isStream() const { return stream_; }

 private:
  void openDirectly(const std::string& path);
  void createTemporary(const std::string& path, const struct stat* existing);
  bool createUnnamed(const std::string& path, const struct stat* existing);
  bool openInPlace(const std::string& path);
  bool nameUnnamed();
  void fail(const std::string& problem);
  void abandon();

  std::string target_;
  std::string destination_;  // the regular file that the temporary replaces
  std::string temporary_;    // the temporary's name, while it has one
  int unnamedFd_ = -1;       // the unnamed temporary, until commit() names it
  bool inPlace_ = false;     // the destination itself is written
  bool stream_ = false;
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace lattice
