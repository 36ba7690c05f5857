// The parts on Windows: NAME.dll in the part folder, lib\lattice-cartoon
// beside the program's own folder, as on POSIX. The Windows build has no
// part yet (its runs that would need one are refused before), so every
// part is absent unless a DLL has been put there.

#include "frontends/common/process/optional_part.hpp"

#include <windows.h>

#include <cstring>

#include "frontends/common/outputs/wide_path_win32.hpp"
#include "frontends/common/process/command_name.hpp"
#include "frontends/common/process/program_version.hpp"

namespace lattice {

namespace {

std::string withoutLastName(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? "" : path.substr(0, separator);
}

}  // namespace

std::string partFolder() {
  char program[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return "";
  return withoutLastName(withoutLastName(std::string(program, length))) + "\\lib\\" + kCommandName;
}

const PartHeader* loadPartEntry(const std::string& folder, std::string_view name, PartProblem& problem) {
  problem = PartProblem{};
  problem.path = folder + "\\" + std::string(name) + ".dll";
  if (GetFileAttributesW(widePath(problem.path).c_str()) == INVALID_FILE_ATTRIBUTES) {
    problem.kind = PartProblem::Kind::Absent;
    return nullptr;
  }
  const HMODULE module = LoadLibraryW(widePath(problem.path).c_str());
  const FARPROC entry = module ? GetProcAddress(module, kPartEntrySymbol) : nullptr;
  if (!entry) {
    problem.kind = PartProblem::Kind::Unloadable;
    problem.detail = module ? "no entry" : systemMessage(GetLastError());
    return nullptr;
  }
  const auto* header = reinterpret_cast<const PartHeader*>(entry);
  if (std::strcmp(header->programVersion, kProgramVersion) != 0) {
    problem.kind = PartProblem::Kind::OtherVersion;
    problem.detail = header->programVersion;
    return nullptr;
  }
  return header;
}

}  // namespace lattice
