# Warning flags for the project's own targets. Presets turn them into errors.
if(MSVC)
  # Sources and tests hold non-ASCII literals that must mean what they say.
  add_compile_options(/utf-8)
endif()

function(tamblix_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
      -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
  endif()
  # GCC 12 with optimisation takes "text" + std::string for an overlapping
  # copy (GCC bug 105329); the aarch64 tests are built that way.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# The conversion is small and integer-heavy: it also gets the conversion warnings.
function(tamblix_strict_warnings target)
  tamblix_warnings(${target})
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
  endif()
endfunction()
