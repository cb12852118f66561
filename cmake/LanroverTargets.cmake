# One static library per source folder; the folder's sources are every .cpp in it and in its
# detail/ folder (the headers only the folder itself may include), so that several people can add
# files to a folder without touching its build file.
function(lanrover_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/detail/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    # The code under test carries the coverage counters that guide the fuzzer, not only the
    # harnesses; the fuzzer itself is linked into the fuzz targets alone.
    if(LANROVER_FUZZ)
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
  endif()
  if(ARGN)
    if(sources)
      target_link_libraries(${name} PUBLIC ${ARGN})
    else()
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
  endif()
endfunction()
