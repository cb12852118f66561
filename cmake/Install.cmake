# What a user installs: the tools in bin/, the launcher's real executable in lib/lanrover/ with
# bin/lanrover a link to it, and the man pages. The launcher's own directory is that of its real
# executable, so the set directory, the colour library and the network it finds there are links
# into the configuration directory, where an administrator keeps them:
#   lib/lanrover/LANROVER.SET -> SYSCONFDIR/lanrover/sets
#   lib/lanrover/COLOR.OPL    -> SYSCONFDIR/lanrover/COLOR.OPL
#   lib/lanrover/NET.CFG      -> SYSCONFDIR/lanrover/NET.CFG
# SYSCONFDIR follows the GNU convention at install time: /etc for the prefix /usr (the package),
# PREFIX/etc for any other prefix, so an install under a scratch prefix keeps its configuration
# beside it and never touches /etc.
include(GNUInstallDirs)

set(LANROVER_PKGDIR "lib/lanrover")

if(TARGET lanrover)
  install(TARGETS lanrover RUNTIME DESTINATION "${LANROVER_PKGDIR}")
endif()
foreach(tool lrset lrcolor lrnet)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()
file(GLOB lanrover_man_pages CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/doc/*.1")
install(FILES ${lanrover_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

install(CODE "set(LANROVER_PKGDIR \"${LANROVER_PKGDIR}\")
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
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
