#pragma once
// Where an output option's path leads, found as open() would find it: "-"
// is standard output; a symbolic link leads to the file it names; a device,
// FIFO or terminal is written as it stands; a regular file, existing or new,
// is the one thing that is replaced, and it is the file at the end of the
// links that is.

#include <sys/stat.h>

#include <string>

namespace lattice {

enum class OutputKind {
  StandardOutput,  // "-"
  Stream,          // a device, FIFO, terminal or socket: written directly
  ExistingFile,    // a regular file
  NewFile,         // nothing by that name yet
};

struct OutputPath {
  OutputKind kind = OutputKind::NewFile;
  // The file to write: for ExistingFile and NewFile with every symbolic link
  // of its last name followed, so that it is the link's target that is
  // replaced; for Stream the path as given.
  std::string path;
  struct stat file {};  // what is there: for all but NewFile
  std::string error;    // why the path leads nowhere we can write, or empty
};

OutputPath findOutputPath(const std::string& path);

// The path up to and with its last slash: "" for a name in the working
// directory.
std::string directoryOf(const std::string& path);

// True when the two paths lead to one file: the same name, or through a
// symbolic link, "..", a hard link, or "-" and a name of standard output.
bool sameOutputFile(const std::string& first, const std::string& second);

}  // namespace lattice
