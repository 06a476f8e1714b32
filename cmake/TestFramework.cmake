# GoogleTest for the machine the tests run on. Debian's libgtest-dev holds the
# build machine's libraries only, so a cross build that finds none for its
# target compiles Debian's googletest sources (package googletest) itself.
if(CMAKE_CROSSCOMPILING)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    set(TAMBLIX_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
        "GoogleTest sources, built for the target when cross-compiling")
    if(NOT EXISTS "${TAMBLIX_GTEST_SOURCE_DIR}/CMakeLists.txt")
      message(FATAL_ERROR "No GoogleTest for ${CMAKE_SYSTEM_PROCESSOR} and no sources in "
                          "${TAMBLIX_GTEST_SOURCE_DIR}: scripts/install-packages aarch64")
    endif()
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory("${TAMBLIX_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest"
                     EXCLUDE_FROM_ALL SYSTEM)
    # Someone else's code: its warnings are not ours to fail on.
    set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  endif()
endif()
if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
