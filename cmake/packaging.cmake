# Installation and the Debian package.
#
# `cmake --install <build> --prefix <dir>` puts the program, its manual page
# and the example files under <dir>; `cpack -G DEB` in the build directory
# builds nodrix_<version>_<arch>.deb holding the same files under /usr.

include(GNUInstallDirs)

install(TARGETS nodrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/nodrix.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/points.pnt
          ${PROJECT_SOURCE_DIR}/examples/nodelist.ndl
          ${PROJECT_SOURCE_DIR}/examples/nodrix.cfg
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(NODRIX_MAINTAINER "nodrix developers <nodrix@example.org>" CACHE STRING
    "Maintainer field of the Debian package: a name and an e-mail address")

find_program(NODRIX_DPKG dpkg)
find_program(NODRIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(NODRIX_GROFF groff)
find_program(NODRIX_DPKG_DEB dpkg-deb)
mark_as_advanced(NODRIX_DPKG NODRIX_DPKG_SHLIBDEPS NODRIX_GROFF NODRIX_DPKG_DEB)

set(CPACK_PACKAGE_NAME nodrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "nodrix developers")
set(CPACK_PACKAGE_CONTACT "${NODRIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert FidoNet point lists and nodelists into alias tables")
set(CPACK_PACKAGE_DESCRIPTION
    "nodrix reads a FidoNet point list or nodelist (a net, a region or the
whole list) and writes an alias table for a mail program: one line per
entry with its full address and a template expanded with the entry's
fields, blanks of the name part written as the byte 0xFF. The templates
and whether an existing table is replaced or appended to are set in
nodrix.cfg.")
set(CPACK_STRIP_FILES ON)

if(NODRIX_DPKG)
  set(CPACK_GENERATOR DEB)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NODRIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NODRIX_DPKG)
  execute_process(COMMAND ${NODRIX_DPKG} --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NODRIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12)")
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")

include(CPack)

# The check of the installed files, the manual page and the package; it
# needs groff and dpkg-deb and is left out where they are missing.
if(NODRIX_BUILD_TESTS AND NODRIX_GROFF AND NODRIX_DPKG_DEB)
  add_test(NAME packaging
           COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging_test.sh ${PROJECT_BINARY_DIR})
endif()
