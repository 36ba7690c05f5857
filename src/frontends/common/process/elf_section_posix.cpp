/*
 * Finds a section by name in an ELF file through positioned reads, so the descriptor's own offset
 * never moves. readElfSection() checks the identification bytes, picks a Layout and a byte order
 * from them, then goes from the file's header to the section table, from there to the table of
 * names, and at last to the contents. Each read goes through Reader, which refuses a range outside
 * the size taken at the start.
 */
#include "frontends/common/process/elf_section.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace lattice {

namespace {

// The few fields read, at their offsets in the 32-bit and the 64-bit layout.
struct Layout {
  std::size_t sectionTableOffset, sectionEntrySize, sectionCount, namesIndex;  // in the file's header
  std::size_t entryName, entryOffset, entrySize;                               // in a section's entry
  std::size_t wordSize;                                                        // of an offset or a size
};
constexpr Layout k32{32, 46, 48, 50, 0, 16, 20, 4};
constexpr Layout k64{40, 58, 60, 62, 0, 24, 32, 8};
constexpr std::size_t kSectionEntry32 = 40, kSectionEntry64 = 64;
// More sections than any part has: a table beyond this is not read.
constexpr std::uint64_t kMostSections = 4096;
constexpr std::uint64_t kLongestNameTable = 1 << 20;

class Reader {
 public:
  Reader(int fd, std::uint64_t size, bool bigEndian) : fd_(fd), size_(size), bigEndian_(bigEndian) {}

  bool read(std::uint64_t offset, void* into, std::size_t length) const {
    // Subtracting keeps the test from wrapping, as offset + length could: in a file of 100 bytes,
    // offset 90 with length 20 fails because 20 > 10.
    if (offset > size_ || length > size_ - offset) return false;
    auto* bytes = static_cast<char*>(into);
    for (std::size_t done = 0; done < length;) {
      const ssize_t got = pread(fd_, bytes + done, length - done, static_cast<off_t>(offset + done));
      // Zero means that the file became shorter after its size was taken; without this test the
      // loop would not end.
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }
  // An unsigned number of `width` bytes (2, 4 or 8) in the file's order.
  std::optional<std::uint64_t> number(std::uint64_t offset, std::size_t width) const {
    std::array<unsigned char, 8> bytes{};
    if (!read(offset, bytes.data(), width)) return std::nullopt;
    std::uint64_t value = 0;
    // The most significant byte goes in first: little-endian 34 12 with width 2 takes bytes[1],
    // then bytes[0], giving 0x1234.
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | bytes[bigEndian_ ? i : width - 1 - i];
    return value;
  }
  std::uint64_t size() const { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
  bool bigEndian_;
};

}  // namespace

std::optional<std::string> readElfSection(int fd, std::string_view name, std::size_t longest) {
  struct stat file {};
  if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_size < 16) return std::nullopt;
  std::array<unsigned char, 16> ident{};
  // The byte order given here does not matter, since read() copies raw bytes. The magic is split
  // into two literals because the E would otherwise count as a digit of the hex escape.
  if (!Reader(fd, static_cast<std::uint64_t>(file.st_size), false).read(0, ident.data(), ident.size()) ||
      std::memcmp(ident.data(),
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      (ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2))
    return std::nullopt;
  const bool wide = ident[4] == 2;
  const Layout& at = wide ? k64 : k32;
  const Reader elf(fd, static_cast<std::uint64_t>(file.st_size), ident[5] == 2);
  const auto tableOffset = elf.number(at.sectionTableOffset, at.wordSize);
  const auto entrySize = elf.number(at.sectionEntrySize, 2);
  const auto count = elf.number(at.sectionCount, 2);
  const auto namesIndex = elf.number(at.namesIndex, 2);
  if (!tableOffset || !entrySize || !count || !namesIndex) return std::nullopt;
  if (*entrySize < (wide ? kSectionEntry64 : kSectionEntry32) || *count == 0 || *count > kMostSections ||
      *namesIndex >= *count)
    return std::nullopt;
  // Where each field of section `index` lies; nothing past the file's end.
  const auto field = [&](std::uint64_t index, std::size_t offset, std::size_t width) -> std::optional<std::uint64_t> {
    // With the table's start inside the file, an index below 4096 and a 16-bit entry size, the sum
    // below cannot wrap. Entry 3 of 64 bytes in a 64-bit file's table at 1000 has its offset field
    // at 1000 + 192 + 24 = 1216.
    if (*tableOffset > elf.size()) return std::nullopt;
    return elf.number(*tableOffset + index * *entrySize + offset, width);
  };
  const auto namesOffset = field(*namesIndex, at.entryOffset, at.wordSize);
  const auto namesSize = field(*namesIndex, at.entrySize, at.wordSize);
  if (!namesOffset || !namesSize || *namesSize > kLongestNameTable) return std::nullopt;
  std::string names(static_cast<std::size_t>(*namesSize), '\0');
  if (!elf.read(*namesOffset, names.data(), names.size())) return std::nullopt;
  for (std::uint64_t index = 0; index < *count; ++index) {
    const auto nameAt = field(index, at.entryName, 4);
    // A bad name offset costs only this entry; the search goes on.
    if (!nameAt || *nameAt >= names.size()) continue;
    const std::size_t end = names.find('\0', static_cast<std::size_t>(*nameAt));
    if (end == std::string::npos || std::string_view(names).substr(*nameAt, end - *nameAt) != name) continue;
    const auto offset = field(index, at.entryOffset, at.wordSize);
    const auto size = field(index, at.entrySize, at.wordSize);
    // The first section of that name decides: if it is too long, no later one is tried. The limit
    // is checked before the allocation below, which the file's number sizes.
    if (!offset || !size || *size > longest) return std::nullopt;
    std::string contents(static_cast<std::size_t>(*size), '\0');
    if (!elf.read(*offset, contents.data(), contents.size())) return std::nullopt;
    return contents;
  }
  return std::nullopt;
}

}  // namespace lattice
