/*
 * Turns a fault into an exception carrying the caller's offset within the binary, and that
 * exception into the report text.
 */
#include "platform/run_time_error.hpp"

#include <cstdio>

#include "platform/image_base.hpp"

namespace lattice {

namespace {
// Eight characters, padded with spaces, as the report's format asks.
constexpr std::string_view kModuleName = "LATTICE ";
}  // namespace

std::string_view faultMessage(RunTimeFault fault) {
  switch (fault) {
    case RunTimeFault::IllegalFunctionCall:
      return "Illegal function call";
    case RunTimeFault::Overflow:
      return "Overflow";
    case RunTimeFault::DivisionByZero:
      return "Division by zero";
  }
  // Reached only by a value outside the enumerators; running off the end here would be undefined.
  return "Illegal function call";
}

std::string formatReport(const RunTimeError& error) {
  char address[16];
  // The masks keep each half to four digits, so offset 0x12F3A gives 0001:2F3A and bits above the
  // low 32 are dropped.
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>((error.address >> 16) & 0xFFFFu),
                static_cast<unsigned>(error.address & 0xFFFFu));
  std::string report = "\r\n";
  report += faultMessage(error.fault);
  report += " in module ";
  report += kModuleName;
  report += " at address ";
  report += address;
  report += "\r\n";
  return report;
}

[[gnu::noinline]] void raiseRunTimeError(RunTimeFault fault) {
  const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  // Cancels the load address: 0x401F3A with base 0x400000 leaves 0x1F3A.
  throw RunTimeError{fault, caller - imageBase()};
}

}  // namespace lattice
