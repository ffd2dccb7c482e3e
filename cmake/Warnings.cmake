# Warnings are errors for the project's own code only.
function(quelvara_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# A Qt-free library of the project: includes relative to src/.
function(quelvara_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${QUELVARA_SRC})
  quelvara_warnings(${name})
endfunction()
