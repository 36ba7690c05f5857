# Cross-build for 64-bit Windows with Debian's mingw-w64 (the POSIX thread
# model, g++-mingw-w64-x86-64-posix), run under Wine so that ctest runs the
# suite on the build machine. Everything is linked in statically: the
# program is one file, with no DLL of the compiler's beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(lattice_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${lattice_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${lattice_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${lattice_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${lattice_triplet})
# The libraries cross-built for it (tools/windows-libraries) are found first.
if(LATTICE_WINDOWS_LIBRARIES)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${LATTICE_WINDOWS_LIBRARIES})
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LATTICE_WINDOWS_LIBRARIES)
endif()
# Never the build machine's own packages through pkg-config.
set(ENV{PKG_CONFIG_LIBDIR} ${LATTICE_WINDOWS_LIBRARIES}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# zlib as its archive, not its import library (libz-mingw-w64-dev has both).
set(ZLIB_USE_STATIC_LIBS ON)
# Wine prints nothing of its own into what the tests read.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
