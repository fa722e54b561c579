# Every layer of docs/ARCHITECTURE.md builds into its own library (static; shared
# in sanitized builds). A library sees only its own headers and those of the
# libraries it links: its include root is a folder of the build that holds
# links to its source folders (or single headers), so including a header of a
# higher layer does not compile.
set(HS_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include)

# Makes `link` a symbolic link to `target` unless it already is one.
function(_hs_link target link)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} _current)
    if(_current STREQUAL target)
      return()
    endif()
    file(REMOVE ${link})
  endif()
  get_filename_component(_dir ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${_dir})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
endfunction()

# hs_layer(<target> BASE <dir> [FOLDERS <folder>...] [HEADERS <header>...] [SOURCES <file>...])
# Builds the sources of each folder under BASE (globbed, so new files join on
# the next build) and the listed SOURCES; the include root shows each folder
# whole and each listed header alone, at its path relative to BASE.
function(hs_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BASE" "FOLDERS;HEADERS;SOURCES")
  set(root ${HS_INCLUDE_ROOTS}/${target})
  set(sources ${arg_SOURCES})
  foreach(folder IN LISTS arg_FOLDERS)
    hs_glob_sources(_found ${arg_BASE}/${folder})
    list(APPEND sources ${_found})
    _hs_link(${arg_BASE}/${folder} ${root}/${folder})
  endforeach()
  foreach(header IN LISTS arg_HEADERS)
    _hs_link(${arg_BASE}/${header} ${root}/${header})
  endforeach()
  if(NOT sources)
    # A library needs one source even before its folders have any.
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp CONTENT "")
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
  endif()
  add_library(${target} ${HS_LAYER_TYPE} ${sources})
  target_include_directories(${target} PUBLIC ${root})
endfunction()
