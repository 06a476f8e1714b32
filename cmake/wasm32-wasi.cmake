# Compiles for WebAssembly with Debian's clang 14 and wasm32-wasi libraries
# (wasi-libc, libc++-14-dev-wasm32): the web page's module.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(TAMBLIX_WASM ON)

# Only the wasm32-wasi headers, never the host's /usr/include, which clang
# would search after wasi-libc's. These flags reach the link line too, where
# clang ignores them; without exceptions, a failed allocation traps.
set(CMAKE_CXX_FLAGS_INIT "-nostdlibinc -nostdinc++ -fno-exceptions -Wno-unused-command-line-argument")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
  /usr/lib/llvm-14/include/wasm32-wasi/c++/v1 /usr/include/wasm32-wasi)
# Smallest code: the page embeds the module and must stay small (200 KB). A
# cache entry, as CMake's own Release flags would come after an _INIT's.
# Link-time optimisation drops and merges across the libraries what no
# export needs twice: about a tenth of the module.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG -flto" CACHE STRING "Smallest code for the web page")
# A reactor: no main, the page calls the exported functions.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -mexec-model=reactor -flto")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_INSTALL_LIBDIR lib CACHE PATH "Nothing is installed from this build")
