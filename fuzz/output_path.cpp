// Output paths as given on the command line: any two of them, looked up as
// open() would find them (nothing is written). A path that leads nowhere
// says why; one that leads somewhere is a file to write.

#include "frontends/common/outputs/output_path.hpp"

#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  const std::vector<std::string> paths = fuzz::wordsOf(std::string_view(reinterpret_cast<const char*>(data), size), 2);
  // An empty name the command line refuses before it looks.
  if (paths[0].empty()) return 0;
  const OutputPath found = findOutputPath(paths[0]);
  if (found.error.empty() && found.kind != OutputKind::StandardOutput) LATTICE_FUZZ_CHECK(!found.path.empty());
  const std::string directory = directoryOf(paths[0]);
  LATTICE_FUZZ_CHECK(directory.empty() || directory.back() == '/');
  LATTICE_FUZZ_CHECK(paths[0].rfind(directory, 0) == 0);
  if (paths.size() == 2) LATTICE_FUZZ_CHECK(sameOutputFile(paths[0], paths[1]) == sameOutputFile(paths[1], paths[0]));
  return 0;
}
