# Cross-build for 64-bit ARM Linux (Debian arm64) with g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(lattice_triplet aarch64-linux-gnu)
set(lattice_debian_arch arm64)
set(lattice_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
