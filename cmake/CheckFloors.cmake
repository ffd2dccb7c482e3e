# Each floor of src/ includes only the floors below it:
#   app -> pages -> shell (with shell/common) -> diagnosis, and platform -> sampling -> services.
# cmake -DSOURCE_DIR=<src> -P CheckFloors.cmake; names every include that reaches up.
cmake_minimum_required(VERSION 3.25)
# A floor and the folders its files must not include.
set(floors services sampling platform diagnosis shell pages)
set(above_services sampling platform diagnosis shell pages app)
set(above_sampling platform diagnosis shell pages app)
set(above_platform diagnosis shell pages app)
set(above_diagnosis platform shell pages app)
set(above_shell pages app)
set(above_pages app)

set(found 0)
foreach(floor IN LISTS floors)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${SOURCE_DIR}/${floor}/*.h" "${SOURCE_DIR}/${floor}/*.cpp" "${SOURCE_DIR}/${floor}/*.in")
  list(JOIN above_${floor} "|" forbidden)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${forbidden})/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" target "${line}")
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
      message(SEND_ERROR "${name} includes ${target}, a floor above ${floor}")
      math(EXPR found "${found} + 1")
    endforeach()
  endforeach()
endforeach()
if(found EQUAL 0)
  message(STATUS "every floor includes only the floors below it")
endif()
