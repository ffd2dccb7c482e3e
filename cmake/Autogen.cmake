# With Ninja the AUTOMOC step depends only on the headers it has already seen, so
# a newly added header with Q_OBJECT was never given to moc (undefined vtable at
# link time). When the globbed file list of a target changes, its AUTOMOC step is
# made to run again by removing its timestamp.
function(quelvara_autogen_follows target)
  set(files ${ARGN})
  list(SORT files)
  string(REPLACE ";" "\n" content "${files}")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen_files.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
