# Installation and the Debian package.
#
# `cmake --install <build> --prefix <dir>` puts the program, its manual page
# (gzipped), the copyright file, the changelog (gzipped) and the example files
# under <dir>; `cpack -G DEB` in the build directory builds
# nodrix_<version>_<arch>.deb holding the same files under /usr, laid out as
# Debian policy and lintian want them.

include(GNUInstallDirs)

# Where the project is reached: the default Maintainer of the package and the
# Upstream-Contact of its copyright file.
set(NODRIX_PROJECT_CONTACT "nodrix maintainers <maintainers@users.noreply.c-seed-352590bc.example>")
set(NODRIX_MAINTAINER "${NODRIX_PROJECT_CONTACT}" CACHE STRING
    "Maintainer field of the Debian package: a name and an e-mail address")

# The copyright file in Debian's machine-readable format, made from LICENSE:
# its copyright line, and its terms with each line indented by one blank and
# each empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE nodrix_licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" nodrix_match "${nodrix_licence}")
set(NODRIX_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${nodrix_licence}" "Permission is hereby granted" nodrix_terms_at)
string(SUBSTRING "${nodrix_licence}" ${nodrix_terms_at} -1 NODRIX_LICENSE_TERMS)
string(STRIP "${NODRIX_LICENSE_TERMS}" NODRIX_LICENSE_TERMS)
string(REPLACE "\n\n" "\n.\n" NODRIX_LICENSE_TERMS "${NODRIX_LICENSE_TERMS}")
string(REPLACE "\n" "\n " NODRIX_LICENSE_TERMS " ${NODRIX_LICENSE_TERMS}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in
               ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)

# The manual page and the changelog are installed gzipped with -9n, as Debian
# wants them: no name and no time stamp inside, so a rebuild gives the same bytes.
find_program(NODRIX_GZIP gzip REQUIRED)
mark_as_advanced(NODRIX_GZIP)
function(nodrix_gzip source gzipped)
  get_filename_component(copy ${gzipped} NAME_WLE)
  set(copy ${PROJECT_BINARY_DIR}/debian/${copy})
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${NODRIX_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${gzipped}"
    VERBATIM)
endfunction()
set(nodrix_man_gz ${PROJECT_BINARY_DIR}/debian/nodrix.1.gz)
set(nodrix_changelog_gz ${PROJECT_BINARY_DIR}/debian/changelog.gz)
nodrix_gzip(${PROJECT_SOURCE_DIR}/docs/nodrix.1 ${nodrix_man_gz})
nodrix_gzip(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${nodrix_changelog_gz})
add_custom_target(nodrix_docs ALL DEPENDS ${nodrix_man_gz} ${nodrix_changelog_gz})

install(TARGETS nodrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${nodrix_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${nodrix_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/points.pnt
          ${PROJECT_SOURCE_DIR}/examples/nodelist.ndl
          ${PROJECT_SOURCE_DIR}/examples/nodrix.cfg
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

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
