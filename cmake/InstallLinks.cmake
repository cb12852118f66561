# Install-time part of cmake/Install.cmake: the configuration directory, its sample sets, and
# the links that make it the launcher's own directory's sets, colours and network. Worked out
# here rather than when configuring, because cpack installs with a prefix of its own.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(sysconf "/etc")
else()
  set(sysconf "${CMAKE_INSTALL_PREFIX}/etc")
endif()
set(config "${sysconf}/lanrover")
set(stage "$ENV{DESTDIR}")
set(pkgdir "${stage}${CMAKE_INSTALL_PREFIX}/${LANROVER_PKGDIR}")

# Sample sets are configuration: an administrator's own are never replaced.
file(GLOB samples RELATIVE "${LANROVER_CONFIG_SOURCE}/sets" "${LANROVER_CONFIG_SOURCE}/sets/*")
file(MAKE_DIRECTORY "${stage}${config}/sets")
foreach(sample IN LISTS samples)
  if(NOT EXISTS "${stage}${config}/sets/${sample}")
    message(STATUS "Installing: ${stage}${config}/sets/${sample}")
    file(COPY "${LANROVER_CONFIG_SOURCE}/sets/${sample}" DESTINATION "${stage}${config}/sets")
  endif()
endforeach()

function(lanrover_link target link)
  message(STATUS "Linking: ${link} -> ${target}")
  file(REMOVE "${link}")
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
endfunction()

file(MAKE_DIRECTORY "${pkgdir}" "${stage}${CMAKE_INSTALL_PREFIX}/${LANROVER_BINDIR}")
lanrover_link("${config}/sets" "${pkgdir}/LANROVER.SET")
lanrover_link("${config}/COLOR.OPL" "${pkgdir}/COLOR.OPL")
lanrover_link("${config}/NET.CFG" "${pkgdir}/NET.CFG")
foreach(program IN LISTS LANROVER_LINKED_PROGRAMS)
  file(RELATIVE_PATH relative "${CMAKE_INSTALL_PREFIX}/${LANROVER_BINDIR}"
       "${CMAKE_INSTALL_PREFIX}/${LANROVER_PKGDIR}/${program}")
  lanrover_link("${relative}" "${stage}${CMAKE_INSTALL_PREFIX}/${LANROVER_BINDIR}/${program}")
endforeach()
