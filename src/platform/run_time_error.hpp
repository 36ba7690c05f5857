#pragma once
// The run-time error stop: an argument or arithmetic error anywhere in the
// program unwinds to the top of the run, which prints the report and ends the
// program the way EndProgram does.

#include <cstdint>
#include <string>
#include <string_view>

namespace lattice {

enum class RunTimeFault { IllegalFunctionCall, Overflow, DivisionByZero };

std::string_view faultMessage(RunTimeFault fault);

struct RunTimeError {
  RunTimeFault fault;
  // Offset of the failing operation from the start of the executable image,
  // so that the same build reports the same address on every run.
  std::uintptr_t address;
};

// The report that goes to standard output, CR LF framed:
// "\r\nOverflow in module LATTICE  at address 0001:2F3A\r\n".
std::string formatReport(const RunTimeError& error);

// Throws RunTimeError for the operation that called it. Kept out of line so
// that the return address names the caller's failing operation.
[[noreturn]] void raiseRunTimeError(RunTimeFault fault);

}  // namespace lattice
