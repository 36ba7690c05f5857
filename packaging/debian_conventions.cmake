# Run by CPack on the staged files, before it makes the Debian package: what
# Debian asks of a package but a plain `cmake --install` has no use for. The
# manual page is compressed, and the documentation gets the changelog that
# every Debian package carries, made from the project's version.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(docdir "${staged}/share/doc/${CPACK_PACKAGE_NAME}")

string(TIMESTAMP released "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${docdir}/changelog"
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${released}\n")

foreach(file "${staged}/share/man/man1/${CPACK_PACKAGE_NAME}.1" "${docdir}/changelog")
  execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()
