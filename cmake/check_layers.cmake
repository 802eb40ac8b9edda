# Checks that no layer of src/ reaches up: every source of src/<layer>/,
# tests aside, may include only headers of its own layer and of the layers
# it uses, as CMakeLists.txt lists them, and names none by a path through
# "..", which the compiler would follow out of the layer's folder.
#
# usage: cmake "-DRULES=layer:layer,used,...;..." -DSOURCE_DIR=<src> -P check_layers.cmake
# Fails, naming each include that breaks a rule.

cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)

set(failures "")
foreach(rule IN LISTS RULES)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 layer)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    if(source MATCHES "_test\\.(h|cpp)$")
      continue()
    endif()
    file(STRINGS "${source}" climbs REGEX "^#include \"[^\"]*\\.\\./")
    foreach(line IN LISTS climbs)
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
      string(APPEND failures "  ${name}: ${line} (a path through ..)\n")
    endforeach()
    file(STRINGS "${source}" includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
      if(NOT used IN_LIST allowed)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        string(APPEND failures "  ${name}: ${line} (${layer} may use: ${allowed})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "A layer reaches where it may not:\n${failures}")
endif()
