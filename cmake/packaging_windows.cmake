# The Windows package: `cpack` in the build directory (the "windows"
# workflow) makes nodrix-<version>-win64.zip holding nodrix.exe, the manual
# as plain text (nodrix.txt), the licence and the examples, every text with
# the CR LF line ends Windows programs expect.

find_program(NODRIX_GROFF groff REQUIRED)
mark_as_advanced(NODRIX_GROFF)
set(nodrix_win_dir ${PROJECT_BINARY_DIR}/win64)

# The manual page set as plain text: no overstriking for bold or
# underlining, no escape sequences; its FILES section names what the zip
# holds (WIN=1) instead of the Linux paths; then every line end made CR LF.
add_custom_command(OUTPUT ${nodrix_win_dir}/nodrix.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${nodrix_win_dir}
  COMMAND ${NODRIX_GROFF} -man -Tascii -P-c -P-b -P-u -rWIN=1 ${PROJECT_SOURCE_DIR}/docs/nodrix.1
          > ${nodrix_win_dir}/nodrix.unix.txt
  COMMAND ${CMAKE_COMMAND} -DIN=${nodrix_win_dir}/nodrix.unix.txt
          -DOUT=${nodrix_win_dir}/nodrix.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/nodrix.1 ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMENT "Setting the manual as nodrix.txt"
  VERBATIM)
add_custom_command(OUTPUT ${nodrix_win_dir}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/LICENSE -DOUT=${nodrix_win_dir}/LICENSE.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  VERBATIM)
add_custom_target(nodrix_docs ALL DEPENDS ${nodrix_win_dir}/nodrix.txt ${nodrix_win_dir}/LICENSE.txt)

install(TARGETS nodrix RUNTIME DESTINATION .)
install(FILES ${nodrix_win_dir}/nodrix.txt ${nodrix_win_dir}/LICENSE.txt DESTINATION .)
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/points.pnt
          ${PROJECT_SOURCE_DIR}/examples/nodelist.ndl
          ${PROJECT_SOURCE_DIR}/examples/nodrix.cfg
        DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME nodrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME nodrix-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The check of nodrix.exe's DLLs and of the texts' line ends.
find_program(NODRIX_MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
mark_as_advanced(NODRIX_MINGW_OBJDUMP)
if(NODRIX_BUILD_TESTS AND NODRIX_MINGW_OBJDUMP)
  add_test(NAME windows_package
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows_package_test.sh ${PROJECT_BINARY_DIR})
endif()
