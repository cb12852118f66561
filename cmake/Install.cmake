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
# The manual pages carry the version of the build.
file(GLOB lanrover_man_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/doc/*.1.in")
set(lanrover_man_pages "")
foreach(man_source IN LISTS lanrover_man_sources)
  get_filename_component(man_page "${man_source}" NAME_WLE)
  configure_file("${man_source}" "${PROJECT_BINARY_DIR}/doc/${man_page}" @ONLY)
  list(APPEND lanrover_man_pages "${PROJECT_BINARY_DIR}/doc/${man_page}")
endforeach()
install(FILES ${lanrover_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

install(CODE "set(LANROVER_PKGDIR \"${LANROVER_PKGDIR}\")
set(LANROVER_LINKED_PROGRAMS \"${LANROVER_LINKED_PROGRAMS}\")
set(LANROVER_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(LANROVER_CONFIG_SOURCE \"${PROJECT_SOURCE_DIR}/packaging/etc\")")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/InstallLinks.cmake")

# The Debian package: the same install under /usr, with /etc/lanrover as its configuration.
set(CPACK_PACKAGE_NAME "lanrover")
set(CPACK_PACKAGE_VENDOR "Lanrover")
set(CPACK_PACKAGE_CONTACT "${LANROVER_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text-mode menu launcher for set files")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_PREFIX "/usr")
# DESTDIR staging, so that the configuration's absolute /etc paths land inside the package.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# The dependencies are read from the executables when dpkg-shlibdeps (dpkg-dev) is there;
# otherwise they are the libraries this build links, named as Debian names them.
find_program(LANROVER_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LANROVER_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Loaded when a password is hashed, so not among the libraries the executables name.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcrypt1")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6, libcrypt1")
endif()
set(CPACK_STRIP_FILES ON)
set(lanrover_conffiles "${PROJECT_BINARY_DIR}/packaging/conffiles")
file(GLOB lanrover_sample_sets RELATIVE "${PROJECT_SOURCE_DIR}/packaging/etc"
     "${PROJECT_SOURCE_DIR}/packaging/etc/sets/*")
list(TRANSFORM lanrover_sample_sets PREPEND "/etc/lanrover/")
list(JOIN lanrover_sample_sets "\n" lanrover_conffile_lines)
file(WRITE "${lanrover_conffiles}" "${lanrover_conffile_lines}\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${lanrover_conffiles}")
set(CPACK_GENERATOR "DEB")
include(CPack)
