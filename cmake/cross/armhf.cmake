# Cross-build for 32-bit ARM Linux with hardware floating point (Debian armhf)
# with g++-arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(lattice_triplet arm-linux-gnueabihf)
set(lattice_debian_arch armhf)
set(lattice_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
