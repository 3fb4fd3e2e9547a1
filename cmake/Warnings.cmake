# Compile options shared by every target of the project.
add_library(varandels_options INTERFACE)
target_include_directories(varandels_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
target_compile_options(varandels_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  # Replays and lock-step play need bit-identical floating point on every build.
  -ffp-contract=off -fno-fast-math)
# Errors in the presets; a plain configure with another compiler version still builds.
if(VARANDELS_WERROR)
  target_compile_options(varandels_options INTERFACE -Werror)
endif()

if(VARANDELS_SANITIZE)
  target_compile_options(varandels_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(varandels_options INTERFACE -fsanitize=address,undefined)
endif()

if(VARANDELS_FUZZ)
  target_compile_options(varandels_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(varandels_options INTERFACE -fsanitize=address,undefined)
endif()
