# The Debian package, built by `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr
# (the program knows its installed folders from the prefix, so the package cannot move them).
# Dependencies come from dpkg-shlibdeps, and for the libraries the program loads on first use
# (libcrypto, ISA-L, libb2, GPGME), from the packages that hold them here.

if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  return()
endif()

# The Debian package holding a library the program loads by name, or the fallback name.
function(quandrel_package_of variable soname fallback)
  set(${variable} ${fallback} PARENT_SCOPE)
  find_program(DPKG_QUERY dpkg-query)
  find_library(library_path NAMES ${soname} NO_CACHE)
  if(DPKG_QUERY AND library_path)
    file(REAL_PATH ${library_path} library_path)
    execute_process(COMMAND ${DPKG_QUERY} -S ${library_path} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                    ERROR_QUIET)
    if(NOT failed AND owner MATCHES "^([^:,]+)")
      set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endif()
  endif()
endfunction()
quandrel_package_of(QUANDREL_LIBCRYPTO_PACKAGE ${QUANDREL_LIBCRYPTO_SONAME} libssl3)
quandrel_package_of(QUANDREL_ISAL_PACKAGE ${QUANDREL_ISAL_SONAME} libisal2)
quandrel_package_of(QUANDREL_B2_PACKAGE ${QUANDREL_B2_SONAME} libb2-1)
quandrel_package_of(QUANDREL_GPGME_PACKAGE ${QUANDREL_GPGME_SONAME} libgpgme11)

# What Debian asks of every package: the copyright and the changelog (of a native package: the
# version has no Debian revision), compressed without a time stamp.
set(QUANDREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quandrel)
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/resources/debian/changelog > ${changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
add_custom_target(quandrel_debian_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${changelog} DESTINATION ${QUANDREL_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quandrel)
set(CPACK_PACKAGE_VENDOR "The Quandrel developers")
set(CPACK_PACKAGE_CONTACT "The Quandrel developers <quandrel@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "create and verify checksums of files and texts")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quandrel creates and verifies checksums of a typed text or of a file in 45
 checksum types, from CRC-32 and MD5 to SHA-256, SHA-3, BLAKE2 and BLAKE3,
 finds the type of an unknown checksum, and checks the files of the sums lists
 that projects publish. It has a window in German and English, a batch command
 line that works without a display, and a command line that prints what the
 coreutils checksum programs print.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/quandrel/quandrel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "${QUANDREL_LIBCRYPTO_PACKAGE}, ${QUANDREL_ISAL_PACKAGE}, ${QUANDREL_B2_PACKAGE}, ${QUANDREL_GPGME_PACKAGE}, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-nautilus")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
