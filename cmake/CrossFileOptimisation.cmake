# Optimisation across files for GCC release builds. Every object is compiled once into both its
# machine code and its intermediate form (fat objects): the shared library, the host and the
# benchmarks link the intermediate form and inline across files, where the game step spends
# much of its time in small functions of other files; the many test programs link the machine
# code and keep their quick links. Floating point stays as it is (contraction is off everywhere),
# so both links give the same results.
option(VARANDELS_CROSS_FILE "Optimise the library, host and benchmarks across files (GCC release builds)" ON)
if(VARANDELS_CROSS_FILE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Release"
   AND NOT VARANDELS_SANITIZE AND NOT VARANDELS_FUZZ)
  target_compile_options(varandels_options INTERFACE -flto=auto -ffat-lto-objects)
  # GCC optimises fat objects across files at every link unless told not to.
  target_link_options(varandels_options INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:VARANDELS_CROSS_FILE_LINK>>,-flto=auto,-fno-lto>)
endif()

# varandels_link_across_files(TARGET): TARGET's link optimises across files where the build does.
function(varandels_link_across_files target)
  set_target_properties(${target} PROPERTIES VARANDELS_CROSS_FILE_LINK ON)
endfunction()
