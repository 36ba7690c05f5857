// The largest resident size of each export at the largest scale its format
// takes (16; 8 for a video), the whole export as a user runs it, read from
// wait4's rusage. Prints one line an export and ends with status 1 when one
// failed or passed the bound of 512 MB. Runs the program it was built with,
// or the one named as its argument; `taskset -c 0` or `taskset -c 0-1` in
// front runs it on fewer cores, where the video's encoder takes fewer
// threads.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_process.hpp"

namespace {

constexpr long kBoundKilobytes = 512 * 1024;

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : LATTICE_PROGRAM;
  const char* temporary = std::getenv("TMPDIR");
  std::string directory = std::string(temporary && *temporary ? temporary : "/tmp") + "/lattice-memory-XXXXXX";
  if (!mkdtemp(directory.data())) {
    std::perror("lattice_export_memory_bench: mkdtemp");
    return 1;
  }
  const std::vector<std::vector<std::string>> exports = {
      {"cartoon.gif", "--scale", "16"},  {"build.gif", "--scale", "16", "--frames", "build"},
      {"cartoon.webp", "--scale", "16"}, {"build.webp", "--scale", "16", "--frames", "build"},
      {"cartoon.mp4", "--scale", "8"},   {"build.mp4", "--scale", "8", "--frames", "build"},
      {"page.png", "--scale", "16"},
  };
  std::printf("%-44s %8s %9s %7s\n", "export", "peak MB", "seconds", "status");
  bool within = true;
  for (const std::vector<std::string>& e : exports) {
    std::vector<std::string> arguments = {"--export", directory + "/" + e[0]};
    arguments.insert(arguments.end(), e.begin() + 1, e.end());
    const lattice::bench::ProgramRun run = lattice::bench::runProgram(program, arguments);
    std::string name = e[0];
    for (auto a = e.begin() + 1; a != e.end(); ++a) name += " " + *a;
    std::printf("%-44s %8.0f %9.1f %7d\n", name.c_str(), run.peakKilobytes / 1024.0, run.seconds, run.status);
    std::fflush(stdout);
    within = within && run.status == 0 && run.peakKilobytes <= kBoundKilobytes;
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  std::printf(within ? "every export within %ld MB\n" : "an export failed or went past %ld MB\n",
              kBoundKilobytes / 1024);
  return within ? 0 : 1;
}
