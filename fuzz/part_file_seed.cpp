// A seed of the part file's fuzz target, built by fuzz/CMakeLists.txt as an
// object file for a 64-bit and for a 32-bit CPU: each ELF class with the
// version section that every part carries, so that the fuzzer starts from
// files whose section is found. Nothing else is in it, so that it compiles
// for either CPU without that CPU's headers.
[[gnu::used, gnu::section(".lattice_part_version")]] const char kVersion[] = "1.0.0";
