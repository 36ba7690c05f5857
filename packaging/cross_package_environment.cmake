# Read by CPack when it packages a cross-build: dpkg-shlibdeps works for the
# package's CPU (its library directories, its objdump) and asks the dpkg
# database of the sysroot, made by tools/cross-sysroot, which package holds
# each library.
set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
set(ENV{DPKG_ADMINDIR} ${CPACK_LATTICE_SYSROOT}/var/lib/dpkg)
