# GoogleTest for every test directory: GTest::gtest, GTest::gtest_main and
# GTest::gmock. On the host they are Debian's build (libgtest-dev); a cross
# build compiles them from the sources that Debian's googletest package puts in
# /usr/src/googletest, with the project's compiler (Debian ships no MinGW
# build of them); they define the same GTest:: names.
if(CMAKE_CROSSCOMPILING)
  set(TAMBLIX_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources, built with the cross compiler")
  if(NOT EXISTS ${TAMBLIX_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${TAMBLIX_GOOGLETEST_SOURCE_DIR}; "
      "install them: scripts/install-packages mingw")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TAMBLIX_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Their own warnings are theirs to fix, not errors of this project.
  set_target_properties(gtest gtest_main gmock gmock_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  # Under the emulator (Wine) each process costs about a second to start, so a
  # test program runs as one test with all its cases instead of one per case.
  function(gtest_discover_tests target)
    add_test(NAME ${target} COMMAND ${target})
  endfunction()
endif()
