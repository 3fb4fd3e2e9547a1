# varandels_subsystem(DIR): every .cpp below DIR becomes one object library linked into
# libvarandels.so and the internals archive. Sources are found by glob so that adding a class or
# a subfolder needs no edit here.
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
  varandels_add_objects(${name})
endfunction()

# varandels_add_objects(TARGET): the object library's code goes into the shared library and the
# internals archive, compiled with hidden visibility so that only VARANDELS_API is exported.
function(varandels_add_objects target)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_sources(varandels PRIVATE $<TARGET_OBJECTS:${target}>)
  target_sources(varandels_archive PRIVATE $<TARGET_OBJECTS:${target}>)
endfunction()

# For a folder's Dependencies.cmake: links the folder's objects, the library and the archive to ARGN.
macro(varandels_link)
  target_link_libraries(${name} PUBLIC ${ARGN})
  target_link_libraries(varandels PUBLIC ${ARGN})
  target_link_libraries(varandels_archive PUBLIC ${ARGN})
endmacro()
