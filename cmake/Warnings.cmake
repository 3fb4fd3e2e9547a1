# Compile options shared by every target of the project.
add_library(varandels_options INTERFACE)
target_include_directories(varandels_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
# The build runs its compiler in the build folder and may name a source from there.
file(RELATIVE_PATH build_to_source ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "([^/])$" "\\1/" build_to_source "${build_to_source}")
target_compile_options(varandels_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  # Replays and lock-step play need bit-identical floating point on every build.
  -ffp-contract=off -fno-fast-math
  # A source names itself (in the logs' order lines, failure texts and draws) by its path in the
  # repository, never by where a build machine keeps its copy.
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/= -fmacro-prefix-map=${build_to_source}=)
# The compiler cache leaves the prefix maps out of its key: the definition keeps an object that
# still names the machine's path from being taken for one that does not.
target_compile_definitions(varandels_options INTERFACE VARANDELS_SOURCE_PATHS_FROM_ROOT)
# Errors in the presets; a plain configure with another compiler version still builds.
if(VARANDELS_WERROR)
  target_compile_options(varandels_options INTERFACE -Werror)
endif()

# The sanitizer builds keep line tables only: their reports name the file and line of every frame,
# and full debug information in each of the many statically linked test programs would take some
# 20 GB of disk in all.
if(VARANDELS_SANITIZE)
  target_compile_options(varandels_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1)
  target_link_options(varandels_options INTERFACE -fsanitize=address,undefined)
endif()

if(VARANDELS_FUZZ)
  target_compile_options(varandels_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g1)
  target_link_options(varandels_options INTERFACE -fsanitize=address,undefined)
endif()
