# Run by ctest (cmake/TestSuites.cmake): adds one test per suite of a GoogleTest
# program (or one for the whole program, HS_SUITES_ENTRIES "program"), and one
# per case of its isolated suites, from its --gtest_list_tests, kept in a list
# file while the program and its settings (the generated file that includes
# this one) are unchanged.
if(NOT EXISTS "${HS_SUITES_EXECUTABLE}")
  add_test(${HS_SUITES_FOLDER}_NOT_BUILT ${HS_SUITES_FOLDER}_NOT_BUILT)
  return()
endif()
# Every entry runs under scripts/run-test, which gives its verdict from
# GoogleTest's own summary: a case that failed fails the entry whatever follows;
# an entry whose cases all passed and whose leak checker then failed in its own
# tracer exits 77, counted as skipped (SKIP_RETURN_CODE). It stops the program
# before ctest's limit, printing its stacks, so nothing outlives the entry.
math(EXPR _hs_runner_limit "${HS_SUITES_TIMEOUT} * 9 / 10")
if(NOT EXISTS "${HS_SUITES_LIST}" OR "${HS_SUITES_EXECUTABLE}" IS_NEWER_THAN "${HS_SUITES_LIST}"
   OR "${HS_SUITES_SETTINGS}" IS_NEWER_THAN "${HS_SUITES_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${HS_SUITES_LIST}")
  execute_process(COMMAND "${HS_SUITES_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE _hs_listing RESULT_VARIABLE _hs_result TIMEOUT 60)
  set(_hs_tests "")
  if(NOT _hs_result EQUAL 0)
    # The listing failed: one entry that runs the program and shows why.
    string(APPEND _hs_tests "add_test([==[${HS_SUITES_FOLDER}.listing]==] [==[${HS_SUITES_EXECUTABLE}]==] --gtest_list_tests)\n")
  else()
    string(REPLACE "\n" ";" _hs_lines "${_hs_listing}")
    set(_hs_suite "")
    set(_hs_isolated FALSE)
    # The whole program's entry: every suite but the isolated ones, which it names.
    set(_hs_program_suites 0)
    set(_hs_program_cases 0)
    set(_hs_program_skip "")
    foreach(_hs_line IN LISTS _hs_lines)
      # A suite line: "Suite." or "Prefix/Suite.  # TypeParam = ...", not indented;
      # its cases follow indented ("  Case" or "  Case/0  # GetParam() = ...").
      if(_hs_line MATCHES "^([^ ]+)\\.( +#.*)?$")
        set(_hs_suite "${CMAKE_MATCH_1}")
        set(_hs_isolated FALSE)
        list(FIND HS_SUITES_ISOLATED "${_hs_suite}" _hs_at)
        if(NOT _hs_at EQUAL -1)
          set(_hs_isolated TRUE)
          string(APPEND _hs_program_skip ":${_hs_suite}.*")
          continue()
        endif()
        if(HS_SUITES_ENTRIES STREQUAL "program")
          math(EXPR _hs_program_suites "${_hs_program_suites} + 1")
          continue()
        endif()
        set(_hs_name "${HS_SUITES_FOLDER}.${_hs_suite}")
        set(_hs_filter "${_hs_suite}.*")
      elseif(_hs_isolated AND _hs_line MATCHES "^  ([^ ]+)")
        set(_hs_name "${HS_SUITES_FOLDER}.${_hs_suite}.${CMAKE_MATCH_1}")
        set(_hs_filter "${_hs_suite}.${CMAKE_MATCH_1}")
      else()
        if(_hs_line MATCHES "^  [^ ]")
          math(EXPR _hs_program_cases "${_hs_program_cases} + 1")
        endif()
        continue()
      endif()
      string(APPEND _hs_tests
        "add_test([==[${_hs_name}]==] [==[${HS_SUITES_RUNNER}]==] ${_hs_runner_limit} [==[${HS_SUITES_EXECUTABLE}]==] "
        "[==[--gtest_filter=${_hs_filter}]==])\n"
        "set_tests_properties([==[${_hs_name}]==] PROPERTIES LABELS [==[${HS_SUITES_FOLDER}]==] TIMEOUT ${HS_SUITES_TIMEOUT} "
        "SKIP_RETURN_CODE 77)\n")
    endforeach()
    if(_hs_program_suites GREATER 0)
      # Each suite keeps the time it had as an entry of its own, up to three
      # entries' worth; the programs with the most cases start first.
      math(EXPR _hs_timeout "${HS_SUITES_TIMEOUT} * ${_hs_program_suites}")
      math(EXPR _hs_cap "${HS_SUITES_TIMEOUT} * 3")
      if(_hs_timeout GREATER _hs_cap)
        set(_hs_timeout ${_hs_cap})
      endif()
      set(_hs_filter "*")
      if(_hs_program_skip)
        set(_hs_filter "*-${_hs_program_skip}")
        string(REPLACE "-:" "-" _hs_filter "${_hs_filter}")
      endif()
      math(EXPR _hs_limit "${_hs_timeout} * 9 / 10")
      string(APPEND _hs_tests
        "add_test([==[${HS_SUITES_FOLDER}]==] [==[${HS_SUITES_RUNNER}]==] ${_hs_limit} [==[${HS_SUITES_EXECUTABLE}]==] "
        "[==[--gtest_filter=${_hs_filter}]==])\n"
        "set_tests_properties([==[${HS_SUITES_FOLDER}]==] PROPERTIES LABELS [==[${HS_SUITES_FOLDER}]==] "
        "TIMEOUT ${_hs_timeout} COST ${_hs_program_cases} SKIP_RETURN_CODE 77)\n")
    endif()
  endif()
  file(WRITE "${HS_SUITES_LIST}" "${_hs_tests}")
endif()
include("${HS_SUITES_LIST}")
