# One static library per source folder; the folder's sources are every .cpp in it and in its
# detail/ folder (the headers only the folder itself may include), so that several people can add
# files to a folder without touching its build file.
#
# Each library exports its own headers only: they are staged, by their path under src/, in an
# include directory of the library's own in the build tree, and its detail/ headers in a second
# one that only the library (and its tests) sees. A file that includes a header of a library its
# target does not link fails to compile.
function(lanrover_stage_headers name dir)
  set(public_root "${PROJECT_BINARY_DIR}/include/${name}")
  set(private_root "${PROJECT_BINARY_DIR}/include/${name}.detail")
  file(REMOVE_RECURSE "${public_root}" "${private_root}")
  file(MAKE_DIRECTORY "${public_root}")
  file(GLOB public_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
  file(GLOB private_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/detail/*.h")
  foreach(header IN LISTS public_headers)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/src" "${header}")
    get_filename_component(folder "${public_root}/${relative}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${header}" "${public_root}/${relative}" SYMBOLIC)
  endforeach()
  foreach(header IN LISTS private_headers)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/src" "${header}")
    get_filename_component(folder "${private_root}/${relative}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${header}" "${private_root}/${relative}" SYMBOLIC)
  endforeach()
  set(lanrover_public_root "${public_root}" PARENT_SCOPE)
  if(private_headers)
    set(lanrover_private_root "${private_root}" PARENT_SCOPE)
  else()
    set(lanrover_private_root "" PARENT_SCOPE)
  endif()
endfunction()

# lanrover_library(name dir [libs...] [PUBLIC libs...] [PRIVATE libs...]): PUBLIC (and those
# before any keyword) are the libraries the folder's public headers include, PRIVATE those only
# its sources include.
function(lanrover_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 link "" "" "PUBLIC;PRIVATE")
  # Libraries named before any keyword are public ones.
  list(PREPEND link_PUBLIC ${link_UNPARSED_ARGUMENTS})
  lanrover_stage_headers(${name} "${dir}")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/detail/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${lanrover_public_root}")
    if(lanrover_private_root)
      target_include_directories(${name} PRIVATE "${lanrover_private_root}")
    endif()
    # The code under test carries the coverage counters that guide the fuzzer, not only the
    # harnesses; the fuzzer itself is linked into the fuzz targets alone.
    if(LANROVER_FUZZ)
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    target_link_libraries(${name} PUBLIC ${link_PUBLIC} PRIVATE ${link_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${lanrover_public_root}")
    target_link_libraries(${name} INTERFACE ${link_PUBLIC} ${link_PRIVATE})
  endif()
  set_property(TARGET ${name} PROPERTY LANROVER_PRIVATE_INCLUDE "${lanrover_private_root}")
  set_property(TARGET ${name} PROPERTY LANROVER_FOLDER "${dir}")
  set_property(TARGET ${name} PROPERTY LANROVER_PUBLIC_LINKS "${link_PUBLIC}")
  lanrover_layer("${dir}" ${link_PUBLIC} ${link_PRIVATE})
endfunction()

# lanrover_layer(folder targets...): the files of `folder` are built with these targets' headers
# in sight (and those their public headers need); "<folder>/detail" among them names a detail/
# folder it may see too. The include check reads the graph back (lanrover_write_layers).
function(lanrover_layer folder)
  set_property(GLOBAL APPEND PROPERTY LANROVER_LAYERS "${folder}")
  set_property(GLOBAL PROPERTY "LANROVER_LAYER:${folder}" ${ARGN})
endfunction()

# The folders whose headers `target` shows: its own and, through its public links, theirs.
function(lanrover_shown_folders target out)
  set(shown "")
  if(TARGET ${target})
    get_target_property(folder ${target} LANROVER_FOLDER)
    if(folder)
      list(APPEND shown "${folder}")
      get_target_property(public ${target} LANROVER_PUBLIC_LINKS)
      foreach(link IN LISTS public)
        lanrover_shown_folders(${link} more)
        list(APPEND shown ${more})
      endforeach()
    endif()
  elseif(target MATCHES "/detail$")
    list(APPEND shown "${target}")
  endif()
  set(${out} ${shown} PARENT_SCOPE)
endfunction()

# Writes the graph of every layer to `file`: "folder: folders it may include".
function(lanrover_write_layers file)
  get_property(layers GLOBAL PROPERTY LANROVER_LAYERS)
  set(text "")
  foreach(folder IN LISTS layers)
    get_property(links GLOBAL PROPERTY "LANROVER_LAYER:${folder}")
    set(seen "")
    foreach(link IN LISTS links)
      lanrover_shown_folders(${link} shown)
      list(APPEND seen ${shown})
    endforeach()
    list(REMOVE_DUPLICATES seen)
    list(REMOVE_ITEM seen "${folder}")
    list(SORT seen)
    list(JOIN seen " " joined)
    string(APPEND text "${folder}: ${joined}\n")
  endforeach()
  file(WRITE "${file}" "${text}")
endfunction()

# Lets `consumer` (a library's own tests or benchmarks) include the detail/ headers of `library`.
function(lanrover_use_private_headers consumer library)
  get_target_property(private_root ${library} LANROVER_PRIVATE_INCLUDE)
  if(private_root)
    target_include_directories(${consumer} PRIVATE "${private_root}")
  endif()
endfunction()
