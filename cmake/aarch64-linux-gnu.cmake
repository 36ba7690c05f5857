# Cross-build for 64-bit ARM Linux with Debian's cross toolchain
# (g++-aarch64-linux-gnu); the programs it builds run under qemu-user, so
# that ctest can run the suite on an x86-64 machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(lattice_arm64_root /usr/aarch64-linux-gnu)
list(APPEND CMAKE_FIND_ROOT_PATH ${lattice_arm64_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Never pick up the build machine's own packages through pkg-config.
set(ENV{PKG_CONFIG_LIBDIR} ${lattice_arm64_root}/lib/pkgconfig)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${lattice_arm64_root})
