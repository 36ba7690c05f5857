# Cross-build for 32-bit ARM Linux with hardware floating point (Debian armhf)
# with g++-arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(lattice_triplet arm-linux-gnueabihf)
set(lattice_debian_arch armhf)
set(lattice_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
# GCC notes at every std::sort of a vector that the passing of its iterators
# changed in GCC 7.1: a fact about the ABI of code built with GCC 6 or older,
# which nothing here links.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
