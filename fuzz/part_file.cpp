// The optional part's file, read for its version before it is loaded: any
// bytes as an ELF file, with every offset and size in it hostile.

#include <sys/mman.h>
#include <unistd.h>

#include "frontends/common/process/elf_section.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  static const int fd = memfd_create("part", MFD_CLOEXEC);
  LATTICE_FUZZ_CHECK(fd >= 0);
  LATTICE_FUZZ_CHECK(ftruncate(fd, 0) == 0);
  LATTICE_FUZZ_CHECK(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  for (const std::string_view name : {".lattice_part_version", ".shstrtab", ""}) {
    const auto section = readElfSection(fd, name, 64);
    if (section) LATTICE_FUZZ_CHECK(section->size() <= 64 && section->size() <= size);
  }
  return 0;
}
