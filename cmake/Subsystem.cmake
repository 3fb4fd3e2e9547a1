# varandels_subsystem(DIR): every .cpp below DIR becomes one object library linked into
# libvarandels.so. Sources are found by glob so that adding a class needs no edit here.
function(varandels_subsystem dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${dir})
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PUBLIC varandels_options)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/Dependencies.cmake)
    include(${PROJECT_SOURCE_DIR}/${dir}/Dependencies.cmake)
  endif()
  target_sources(varandels PRIVATE $<TARGET_OBJECTS:${name}>)
endfunction()

# For a folder's Dependencies.cmake: links the folder's objects and the library to ARGN.
macro(varandels_link)
  target_link_libraries(${name} PUBLIC ${ARGN})
  target_link_libraries(varandels PUBLIC ${ARGN})
endmacro()
