# Build for 32-bit x86 Linux (Debian i386) with g++-i686-linux-gnu. An x86-64
# machine runs what it makes itself, with the CPU's libraries installed
# beside its own through Debian's multiarch (tools/install-multiarch-runtime):
# no emulator.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(lattice_triplet i686-linux-gnu)
set(lattice_debian_arch i386)
set(lattice_multiarch i386-linux-gnu)
set(lattice_qemu "")
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
