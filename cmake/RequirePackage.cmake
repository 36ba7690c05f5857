# Stops the configure with the Debian package that provides what is missing,
# so that a developer who asks for the suite or the benchmarks on a machine
# with only the build packages knows what to install.
#   lattice_require(FOUND_VARIABLE WHAT DEBIAN_PACKAGE)
function(lattice_require found what package)
  if(NOT ${found})
    message(FATAL_ERROR
      "lattice: ${what} not found; install the Debian package ${package} "
      "(tools/test installs everything the suite needs), or configure with "
      "-DBUILD_TESTING=OFF -DLATTICE_BENCHMARKS=OFF for the program alone.")
  endif()
endfunction()
