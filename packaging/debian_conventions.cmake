# Run by CPack on the staged files, before it makes the Debian packages: what
# Debian asks of a package but a plain `cmake --install` has no use for. The
# manual page is compressed, and the documentation of each package gets the
# changelog that every Debian package carries, made from the project's
# version. Each package's files are staged in a folder named after its
# install component.
string(TIMESTAMP released "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(staged "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  set(docdir "${staged}/share/doc/${package}")
  file(WRITE "${docdir}/changelog"
    "${package} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
    " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${released}\n")
  set(compressed "${docdir}/changelog")
  if(EXISTS "${staged}/share/man/man1/${package}.1")
    list(APPEND compressed "${staged}/share/man/man1/${package}.1")
  endif()
  foreach(file IN LISTS compressed)
    execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot compress ${file}")
    endif()
  endforeach()
endforeach()
