#pragma once
// Thrown to leave the program for good: by EndProgram, and by a frontend whose
// user closed the window or sent a signal. Caught only at the top of the run,
// so no routine in progress runs any further.

namespace lattice {

struct ProgramEnd {};

}  // namespace lattice
