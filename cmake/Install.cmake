# What a user installs: lrset and lrcolor in bin/, the real executables of the launcher and of
# lrnet in lib/lanrover/ with bin/lanrover and bin/lrnet links to them, and the man pages. The launcher's own directory is that of its real
# executable, so the set directory, the colour library and the network it finds there are links
# into the configuration directory, where an administrator keeps them (lrnet finds the same
# NET.CFG beside its own real executable):
#   lib/lanrover/LANROVER.SET -> SYSCONFDIR/lanrover/sets
#   lib/lanrover/COLOR.OPL    -> SYSCONFDIR/lanrover/COLOR.OPL
#   lib/lanrover/NET.CFG      -> SYSCONFDIR/lanrover/NET.CFG
# SYSCONFDIR follows the GNU convention at install time: /etc for the prefix /usr (the package),
# PREFIX/etc for any other prefix, so an install under a scratch prefix keeps its configuration
# beside it and never touches /etc.
include(GNUInstallDirs)

set(LANROVER_PKGDIR "lib/lanrover")

set(LANROVER_LINKED_PROGRAMS "")
foreach(program lanrover lrnet)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "${LANROVER_PKGDIR}")
    list(APPEND LANROVER_LINKED_PROGRAMS ${program})
  endif()
endforeach()
foreach(tool lrset lrcolor)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()
# Manual pages and the changelog are installed compressed (gzip -n: no name or time inside,
# so the same page gives the same bytes), as Debian wants them.
find_program(LANROVER_GZIP gzip REQUIRED)
function(lanrover_gzip source output)
  add_custom_command(OUTPUT "${output}"
                     COMMAND "${LANROVER_GZIP}" -9nc "${source}" > "${output}"
                     DEPENDS "${source}" VERBATIM)
endfunction()
set(lanrover_share "${PROJECT_BINARY_DIR}/share")
# The manual pages carry the version of the build.
file(GLOB lanrover_man_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/doc/*.1.in")
set(lanrover_compressed "")
foreach(man_source IN LISTS lanrover_man_sources)
  get_filename_component(page_name "${man_source}" NAME_WLE)
  configure_file("${man_source}" "${PROJECT_BINARY_DIR}/doc/${page_name}" @ONLY)
  lanrover_gzip("${PROJECT_BINARY_DIR}/doc/${page_name}" "${lanrover_share}/man/${page_name}.gz")
  install(FILES "${lanrover_share}/man/${page_name}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  list(APPEND lanrover_compressed "${lanrover_share}/man/${page_name}.gz")
endforeach()

# What an administrator starts from, in share/doc/lanrover: the README, the copyright, the
# changelog, a commented NET.CFG, and the demo's network and sets without their passwords.
set(LANROVER_MAINTAINER "" CACHE STRING
    "The package's Maintainer, \"Name <address>\"; empty: a development build's placeholder")
if(LANROVER_MAINTAINER STREQUAL "")
  set(lanrover_maintainer "Lanrover development build <${LANROVER_CONTACT}>")
else()
  set(lanrover_maintainer "${LANROVER_MAINTAINER}")
endif()
set(lanrover_docdir "${CMAKE_INSTALL_DATAROOTDIR}/doc/lanrover")
file(MAKE_DIRECTORY "${lanrover_share}/man")
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${lanrover_share}/changelog" @ONLY)
lanrover_gzip("${lanrover_share}/changelog" "${lanrover_share}/changelog.gz")
list(APPEND lanrover_compressed "${lanrover_share}/changelog.gz")
add_custom_target(lanrover_compressed_docs ALL DEPENDS ${lanrover_compressed})
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/packaging/copyright"
              "${lanrover_share}/changelog.gz"
        DESTINATION "${lanrover_docdir}")
include("${PROJECT_SOURCE_DIR}/cmake/DocExamples.cmake")
lanrover_doc_examples("${PROJECT_SOURCE_DIR}/examples/demo" "${lanrover_share}/examples" SECRET.SET
                      FS1BAD.SET)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/doc/NET.CFG" DESTINATION "${lanrover_docdir}/examples")
install(DIRECTORY "${lanrover_share}/examples/" DESTINATION "${lanrover_docdir}/examples"
        USE_SOURCE_PERMISSIONS)

install(CODE "set(LANROVER_PKGDIR \"${LANROVER_PKGDIR}\")
set(LANROVER_LINKED_PROGRAMS \"${LANROVER_LINKED_PROGRAMS}\")
set(LANROVER_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(LANROVER_CONFIG_SOURCE \"${PROJECT_SOURCE_DIR}/packaging/etc\")")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/InstallLinks.cmake")

# The Debian package: the same install under /usr, with /etc/lanrover as its configuration.
set(CPACK_PACKAGE_NAME "lanrover")
set(CPACK_PACKAGE_VENDOR "Lanrover")
set(CPACK_PACKAGE_CONTACT "${LANROVER_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${lanrover_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text-mode menu launcher for set files")
set(CPACK_PACKAGE_DESCRIPTION
    "Lanrover lists the set files of its set directory on a full-screen pick
list and runs the set the user picks: a program with its command line, an
optional program password and, for a set on a file server, a login on that
server and a drive mapped to the server path the set names.

It runs in any POSIX terminal through ncursesw, on colour or monochrome
displays, with an optional mouse. File servers are emulated on the host from
a NET.CFG (lrnet works them by hand), and every set that was run, or could
not be run and why, goes to the system log. lrset and lrcolor write set
files and colour libraries.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_PREFIX "/usr")
# DESTDIR staging, so that the configuration's absolute /etc paths land inside the package.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# The dependencies are read from the executables by dpkg-shlibdeps (dpkg-dev), never listed by
# hand: a list kept here would go wrong the day the build links something else.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when a password is first hashed, so not among the libraries the executables name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcrypt1, adduser")
set(CPACK_STRIP_FILES ON)
set(lanrover_conffiles "${PROJECT_BINARY_DIR}/packaging/conffiles")
file(GLOB lanrover_sample_sets RELATIVE "${PROJECT_SOURCE_DIR}/packaging/etc"
     "${PROJECT_SOURCE_DIR}/packaging/etc/sets/*")
list(TRANSFORM lanrover_sample_sets PREPEND "/etc/lanrover/")
list(JOIN lanrover_sample_sets "\n" lanrover_conffile_lines)
file(WRITE "${lanrover_conffiles}" "${lanrover_conffile_lines}\n")
# The group of the servers' files and lrnet set-group-id to it (adduser makes the group).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${lanrover_conffiles}"
    "${PROJECT_SOURCE_DIR}/packaging/maintainer/postinst"
    "${PROJECT_SOURCE_DIR}/packaging/maintainer/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR "DEB")
include(CPack)
