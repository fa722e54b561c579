# Compiler cache, warnings and sanitizers shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers need the sloppiness to hit the cache. The depend mode
  # takes a compile's headers from the dependency file the compiler writes
  # anyway (-MD), so a miss runs no preprocessor of its own: a build from an
  # empty cache, as CI's always is, pays for each source once, not twice. The
  # cache still refuses to keep a compile whose sources changed while it ran:
  # it reads them after the compiler did, and would file the old object under
  # the new text (a source edited or merged during a build was then served
  # stale to every later build).
  set(_hs_launcher ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros"
      CCACHE_DEPEND=1 ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_hs_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_hs_launcher})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC collects its own garbage whenever its heap has doubled past 128 MB:
  # over a unity batch of a gigabyte or more, every collection walks all of it.
  # Collecting past 1 GB, at five times the heap, took an eighth to a fifth less
  # processor time for the largest batch (the stand-in service's, sanitized:
  # 127 s against 144, 140 against 180 on a busier machine; 4.2 GB at most
  # against 2.2) and up to a seventh less for a test program; the code is the
  # same. The "=" form: CMake merges repeated options.
  add_compile_options(--param=ggc-min-expand=400 --param=ggc-min-heapsize=1048576)
endif()
if(HS_WERROR)
  # GCC 12 reports maybe-uninitialized inside the standard library's optional,
  # function and regex at -O1 where nothing is uninitialized: a warning, not a failure.
  add_compile_options(-Werror -Wno-error=maybe-uninitialized)
endif()
if(CMAKE_UNITY_BUILD)
  # A class of one source with a member of that source's anonymous namespace is
  # fine; merged into a unity source, GCC takes the class for a header's.
  add_compile_options(-Wno-subobject-linkage)
endif()

if(HS_SANITIZE STREQUAL "thread")
  # -Wno-tsan: Boost.Asio's fences are outside what the sanitizer models; it
  # still sees the locks and atomics around them.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
  # ThreadSanitizer builds are for tests: keep them quick to compile.
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1" CACHE STRING "" FORCE)
  # Shared layers, as in the sanitized build below, and for the reason given
  # after it: linked statically, a layer's calls to inline and template
  # functions took the first copy in the program, the unoptimised test code's
  # (a sixth less processor time for the stand-in service's tests, a ninth for
  # the screen toolkit's, with shared layers).
  set(HS_LAYER_TYPE SHARED)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
elseif(HS_SANITIZE)
  # Every undefined-behaviour check but four whose faults are caught anyway: a
  # null pointer dereferenced faults, and the address sanitizer reports it with
  # its stack; unaligned loads and stores are defined on the processors the
  # program runs on (x86-64, and the phones' ARMv8). Those two checks sit on
  # every member access, and were a quarter of the sanitized build's processor
  # time and most of its check sites, each a relocated record at every start.
  # An access past an object of known size (object-size) and a pointer moved
  # past its object (pointer-overflow) reach memory the address sanitizer
  # poisons, and it reports the access with its stack; those two checks sit on
  # every access and every pointer step, and were a sixth of a screen
  # library's compile.
  set(HS_SANITIZE_COMPILE_OPTIONS -fsanitize=address,undefined
      -fno-sanitize=null,alignment,object-size,pointer-overflow -fno-sanitize-recover=all)
  add_compile_options(${HS_SANITIZE_COMPILE_OPTIONS} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Sanitized builds are for tests: keep them quick to compile.
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1" CACHE STRING "" FORCE)
  # Instrumented code is large: linked statically, every test program carried
  # its own copy of every layer (a quarter of a gigabyte each); shared layers
  # keep the build a few gigabytes smaller. Debug sections stay uncompressed:
  # the leak check at the end of every process reads them all to match its
  # suppressions, and inflating them took a processor second a process.
  set(HS_LAYER_TYPE SHARED)
  # The undefined-behaviour checks' source locations are millions of pointers
  # that the loader relocates one by one at every start of every test program;
  # packed, they are a few thousand words.
  set(HS_PACKED_RELOCATIONS -Wl,-z,pack-relative-relocs)
  add_link_options(${HS_PACKED_RELOCATIONS})
  # A changed layer is loaded at run time: the programs above it need no relink
  # (a clean build, as CI's, links everything once anyway).
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
endif()
if(HS_LAYER_TYPE STREQUAL "SHARED")
  # A shared layer calls its own copies of the inline and template functions it
  # uses (the strings', the containers', JSON's, Asio's). Left to the loader,
  # those calls bound to the first copy it found: the test program's, compiled
  # unoptimised, so that the layers' string and container work ran at -O0. A
  # fifth less processor time for the screen toolkit's tests, an eighth for a
  # sign-in sweep. Functions only: a static of an inline function, or an
  # object's type, is still one for the whole program.
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-Bsymbolic-functions")
endif()
if(NOT HS_LAYER_TYPE)
  set(HS_LAYER_TYPE STATIC)
endif()

# Test and benchmark programs compile without the address and undefined-behaviour
# checks (they still link the runtimes, so every library they drive is checked
# and allocation faults anywhere are caught): what those sanitizers are for is the
# code under test, and instrumented GoogleTest code cost half the sanitized build.
# ThreadSanitizer keeps its tests instrumented: it must see every access and
# every atomic to judge a race. Unoptimised, as everywhere else, they compile
# in a fifth less processor time (the accesses it judges are all still there).
# Unoptimised, every function of theirs records its calls, so what the runtime
# calls as it starts (its settings) is left uninstrumented (tests/TestMain.cpp).
# The check's optimised build (HS_UNOPTIMISED_TESTS) compiles them unoptimised
# too: the time limits it holds to the real ones are the libraries', and the
# tests' own code took two fifths of that build.
option(HS_UNOPTIMISED_TESTS "Test and benchmark code compiles unoptimised" OFF)
# They link with lld where it is installed: a quarter of GNU ld's processor time
# for a test program. The layers keep GNU ld: only it packs their relocations
# in the form the C library asks for (lld 14 writes no version requirement for
# it), and a program of uninstrumented code has few to pack (starting a test
# program took the same time either way).
find_program(HS_LLD ld.lld)
function(hs_uninstrumented_directory)
  if(HS_LLD)
    get_directory_property(_links LINK_OPTIONS)
    if(HS_PACKED_RELOCATIONS)
      list(REMOVE_ITEM _links ${HS_PACKED_RELOCATIONS})
    endif()
    list(APPEND _links -fuse-ld=lld)
    set_directory_properties(PROPERTIES LINK_OPTIONS "${_links}")
  endif()
  if(HS_SANITIZE STREQUAL "thread")
    add_compile_options(-O0)
    return()
  endif()
  if(NOT HS_SANITIZE_COMPILE_OPTIONS AND NOT HS_UNOPTIMISED_TESTS)
    return()
  endif()
  # Uninstrumented and unoptimised (the test and benchmark code only drives the
  # libraries, and the benchmarks here only show that they run; unoptimised it
  # compiles in half the processor time: GoogleTest's macros expand to much
  # code), by the same command in the sanitized build and the optimised one:
  # the same options, the build type's flags without their optimisation level
  # and NDEBUG, and no definition naming the build (support/BuildPaths.h). The
  # compiler cache then serves the second build's test objects from the first
  # (scripts/check). Warnings are errors in both: unoptimised code has none of
  # the optimiser's false reports that the optimised libraries have.
  get_directory_property(_options COMPILE_OPTIONS)
  list(REMOVE_ITEM _options ${HS_SANITIZE_COMPILE_OPTIONS} -fno-omit-frame-pointer -Werror
    -Wno-error=maybe-uninitialized)
  if(HS_WERROR OR HS_UNOPTIMISED_TESTS)
    list(APPEND _options -Werror -Wno-error=maybe-uninitialized)
  endif()
  list(APPEND _options -fno-omit-frame-pointer -O0)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_options}")
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _type)
  if(_type)
    foreach(_language C CXX)
      separate_arguments(_flags UNIX_COMMAND "${CMAKE_${_language}_FLAGS_${_type}}")
      list(FILTER _flags EXCLUDE REGEX "^(-O.*|-DNDEBUG)$")
      list(JOIN _flags " " _flags)
      set(CMAKE_${_language}_FLAGS_${_type} "${_flags}" PARENT_SCOPE)
    endforeach()
  endif()
endfunction()

# Globs source files of a folder; new files are picked up on the next build.
function(hs_glob_sources out dir)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# Headers heavy enough to precompile once per target. A unity build already
# parses them once per batch of sources, so there they would not pay, except in
# a target whose header the others reuse (REUSE_FROM: the test programs, each a
# batch of its own, save a third of their parsing).
function(hs_precompile target)
  cmake_parse_arguments(PARSE_ARGV 1 _pch "REUSED" "" "")
  if(CMAKE_UNITY_BUILD AND NOT _pch_REUSED)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    <nlohmann/json.hpp> <string> <vector> <map> <memory> <functional> <optional> ${_pch_UNPARSED_ARGUMENTS})
endfunction()
