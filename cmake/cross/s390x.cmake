# Cross-build for IBM Z Linux, big-endian (Debian s390x), with g++-s390x-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(lattice_triplet s390x-linux-gnu)
set(lattice_debian_arch s390x)
set(lattice_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
