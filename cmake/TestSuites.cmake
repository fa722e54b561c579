# One CTest entry per GoogleTest suite: the cases of a suite run in one process
# (each in a fresh app home, tests/TestMain.cpp), so a program's start-up (the
# sanitizer runtime, loading the layers, fonts) is paid once a suite instead of
# once a case. Entries are named <folder>.<Suite> and labelled <folder>; a
# failing entry names its case in the output. The suites are listed when ctest
# starts (and again whenever the program is newer than the list).
#
# With HS_TEST_ENTRIES=program (scripts/check) every program runs all its suites
# in one process instead, one entry <folder> each: a sanitized start-up costs
# one and a half to two processor seconds (mostly relocating the instrumented
# layers), paid some 380 times a check with an entry per suite. A program given
# PARTS runs in that many entries <folder>.1 ... <folder>.N instead, each a
# fixed set of whole suites (balanced by their cases, never by the listing's
# order), so that no one program is the stage's critical path on two cores;
# each part's list names exactly its cases, and the parts together every case
# but the isolated suites' once. A shuffled run (GTEST_SHUFFLE, a fixed seed)
# orders each part's suites and cases by that seed, the same every run.
set(HS_TEST_ENTRIES suite CACHE STRING "CTest entries: suite (one per suite) or program (one per test program)")
set_property(CACHE HS_TEST_ENTRIES PROPERTY STRINGS suite program)
set(_HS_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesDiscover.cmake)
# Runs every entry and gives its verdict from GoogleTest's own summary.
set(HS_TEST_RUNNER ${PROJECT_SOURCE_DIR}/scripts/run-test)

# hs_add_test_suites(<target> <folder> [TIMEOUT <seconds>] [PARTS <n>] [ISOLATED <suite>...])
# PARTS applies only with HS_TEST_ENTRIES=program (an entry per suite is finer).
# The cases of an ISOLATED suite run one process each (<folder>.<Suite>.<Case>):
# for suites whose cases drive process-wide sessions that outlive a case.
function(hs_add_test_suites target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT;PARTS" "ISOLATED")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(HS_SUITES_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
set(HS_SUITES_FOLDER [==[${folder}]==])
set(HS_SUITES_TIMEOUT ${arg_TIMEOUT})
set(HS_SUITES_RUNNER [==[${HS_TEST_RUNNER}]==])
set(HS_SUITES_ENTRIES [==[${HS_TEST_ENTRIES}]==])
set(HS_SUITES_ISOLATED [==[${arg_ISOLATED}]==])
set(HS_SUITES_PARTS [==[${arg_PARTS}]==])
set(HS_SUITES_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
set(HS_SUITES_SETTINGS [==[${include_file}]==])
include([==[${_HS_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
