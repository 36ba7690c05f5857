# The part every cross-build shares: Debian's cross compiler for the CPU's
# GNU triplet, the CPU's libraries in a sysroot made by tools/cross-sysroot
# (build/cross/<arch>/sysroot unless LATTICE_SYSROOT names another), and
# qemu-user to run what the build makes, so that ctest runs the suite on the
# build machine (unless it runs the CPU's programs itself: lattice_qemu
# empty). Included by the toolchain files beside it, which set
# CMAKE_SYSTEM_PROCESSOR, lattice_triplet, lattice_debian_arch and
# lattice_qemu, and lattice_multiarch where Debian's directory of the CPU's
# libraries is not named by the compiler's triplet.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${lattice_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${lattice_triplet}-g++)
if(NOT lattice_multiarch)
  set(lattice_multiarch ${lattice_triplet})
endif()

if(NOT LATTICE_SYSROOT)
  set(LATTICE_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../../build/cross/${lattice_debian_arch}/sysroot)
endif()
get_filename_component(LATTICE_SYSROOT ${LATTICE_SYSROOT} ABSOLUTE)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LATTICE_SYSROOT)
set(CMAKE_SYSROOT ${LATTICE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Never the build machine's own packages through pkg-config.
set(ENV{PKG_CONFIG_LIBDIR} ${LATTICE_SYSROOT}/usr/lib/${lattice_multiarch}/pkgconfig:${LATTICE_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${LATTICE_SYSROOT})

if(lattice_qemu)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${lattice_qemu} -L ${LATTICE_SYSROOT})
endif()
