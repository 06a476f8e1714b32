# A Debian package of what `cmake --install` lays out: cpack -G DEB.
set(CPACK_PACKAGE_NAME "tamblix")
set(CPACK_PACKAGE_VENDOR "The Tamblix authors")
set(CPACK_PACKAGE_CONTACT "The Tamblix authors <tamblix@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_GENERATOR "DEB")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "tex")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "${PROJECT_DESCRIPTION}\n Tamblix takes a formula as an equation editor copies it in LaTeX, drops\n the markers and brace pairs that LaTeX editors reject or render badly,\n and wraps it in the math environment of your choice.\n The package also holds tamblix-convert, the same conversion as a\n command-line filter.")
# The runtime libraries the programs link, found by dpkg-shlibdeps; never a -dev package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
