# Run by ctest (cmake/TestSuites.cmake): adds one test per suite of a GoogleTest
# program (or one for the whole program, HS_SUITES_ENTRIES "program", or
# HS_SUITES_PARTS of it, each of whole suites), and one
# per case of its isolated suites, from its --gtest_list_tests, kept in a list
# file while the program and its settings (the generated file that includes
# this one) are unchanged. Beside the list, a file per entry names the cases
# its listing gave it (<list>-cases/<entry>.cases): its verdict needs every one
# of them passed in GoogleTest's own result.
if(NOT EXISTS "${HS_SUITES_EXECUTABLE}")
  add_test(${HS_SUITES_FOLDER}_NOT_BUILT ${HS_SUITES_FOLDER}_NOT_BUILT)
  return()
endif()
# Every entry runs under scripts/run-test, which gives its verdict from
# GoogleTest's own result file: a case that failed, or a listed case missing
# from it, fails the entry whatever follows; an entry whose cases all passed and
# whose program then ended with the leak checker's own status and fault exits
# 77, counted as skipped (SKIP_RETURN_CODE). It stops the program before
# ctest's limit, printing its stacks, so nothing outlives the entry.
math(EXPR _hs_runner_limit "${HS_SUITES_TIMEOUT} * 9 / 10")
set(_hs_cases_dir "${HS_SUITES_LIST}-cases")

# Appends to _hs_tests the entry NAME running the cases of FILTER, which the
# listing named in CASES (a list), with TIMEOUT seconds and the ctest PROPERTIES after.
macro(_hs_add_entry name filter cases timeout)
  string(REPLACE "/" "_" _hs_file "${name}")
  set(_hs_file "${_hs_cases_dir}/${_hs_file}.cases")
  string(REPLACE ";" "\n" _hs_case_lines "${cases}")
  file(WRITE "${_hs_file}" "${_hs_case_lines}\n")
  math(EXPR _hs_limit "${timeout} * 9 / 10")
  string(APPEND _hs_tests
    "add_test([==[${name}]==] [==[${HS_SUITES_RUNNER}]==] ${_hs_limit} [==[${_hs_file}]==] "
    "[==[${HS_SUITES_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${HS_SUITES_FOLDER}]==] TIMEOUT ${timeout} "
    "SKIP_RETURN_CODE 77 ${ARGN})\n")
endmacro()

if(NOT EXISTS "${HS_SUITES_LIST}" OR "${HS_SUITES_EXECUTABLE}" IS_NEWER_THAN "${HS_SUITES_LIST}"
   OR "${HS_SUITES_SETTINGS}" IS_NEWER_THAN "${HS_SUITES_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${HS_SUITES_LIST}")
  # No list outlives a listing that failed or was stopped: what the program
  # lists is only known from a listing that worked.
  file(REMOVE "${HS_SUITES_LIST}")
  file(REMOVE_RECURSE "${_hs_cases_dir}")
  execute_process(COMMAND "${HS_SUITES_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE _hs_listing RESULT_VARIABLE _hs_result TIMEOUT 60)
  if(NOT _hs_result EQUAL 0)
    # The listing failed (a crash at start, or its time ran out): this run has
    # one entry for the program, which fails, and the next run lists again.
    add_test("${HS_SUITES_FOLDER}.listing" "${HS_SUITES_RUNNER}" --listing-failed "${HS_SUITES_EXECUTABLE}")
    set_tests_properties("${HS_SUITES_FOLDER}.listing" PROPERTIES LABELS "${HS_SUITES_FOLDER}" TIMEOUT 120)
    return()
  endif()
  file(MAKE_DIRECTORY "${_hs_cases_dir}")
  # A suite line: "Suite." or "Prefix/Suite.  # TypeParam = ...", not indented;
  # its cases follow indented ("  Case" or "  Case/0  # GetParam() = ...").
  # Disabled cases never run, so no entry waits for them.
  string(REPLACE "\n" ";" _hs_lines "${_hs_listing}")
  set(_hs_suites "")
  foreach(_hs_line IN LISTS _hs_lines)
    if(_hs_line MATCHES "^([^ ]+)\\.( +#.*)?$")
      set(_hs_suite "${CMAKE_MATCH_1}")
      list(APPEND _hs_suites "${_hs_suite}")
      set(_hs_cases_of_${_hs_suite} "")
    elseif(_hs_line MATCHES "^  ([^ ]+)")
      set(_hs_case "${_hs_suite}.${CMAKE_MATCH_1}")
      if(NOT _hs_case MATCHES "(^|[./])DISABLED_")
        list(APPEND _hs_cases_of_${_hs_suite} "${_hs_case}")
      endif()
    endif()
  endforeach()
  set(_hs_tests "")
  # The program's entries (an entry per program): every suite but the isolated
  # ones, in PARTS entries <folder>.1 ... <folder>.N of whole suites (one,
  # <folder>, without PARTS).
  set(_hs_program_suites "")
  foreach(_hs_suite IN LISTS _hs_suites)
    set(_hs_cases "${_hs_cases_of_${_hs_suite}}")
    list(FIND HS_SUITES_ISOLATED "${_hs_suite}" _hs_at)
    if(NOT _hs_at EQUAL -1)
      foreach(_hs_case IN LISTS _hs_cases)
        string(REPLACE "${_hs_suite}." "" _hs_case_name "${_hs_case}")
        _hs_add_entry("${HS_SUITES_FOLDER}.${_hs_suite}.${_hs_case_name}" "${_hs_case}" "${_hs_case}"
          ${HS_SUITES_TIMEOUT})
      endforeach()
    elseif(HS_SUITES_ENTRIES STREQUAL "program")
      list(APPEND _hs_program_suites "${_hs_suite}")
    else()
      _hs_add_entry("${HS_SUITES_FOLDER}.${_hs_suite}" "${_hs_suite}.*" "${_hs_cases}" ${HS_SUITES_TIMEOUT})
    endif()
  endforeach()
  list(LENGTH _hs_program_suites _hs_suite_count)
  set(_hs_parts 1)
  if(HS_SUITES_PARTS GREATER 1)
    set(_hs_parts ${HS_SUITES_PARTS})
  endif()
  if(_hs_parts GREATER _hs_suite_count)
    set(_hs_parts ${_hs_suite_count})
  endif()
  if(_hs_parts GREATER 0)
    # Balanced by their cases: the suites, most cases first (then by name, so
    # the parts never depend on the listing's order), each to the part with the
    # fewest cases so far (the first of those).
    set(_hs_keyed "")
    foreach(_hs_suite IN LISTS _hs_program_suites)
      list(LENGTH _hs_cases_of_${_hs_suite} _hs_count)
      math(EXPR _hs_key "2000000 - ${_hs_count}")
      list(APPEND _hs_keyed "${_hs_key}:${_hs_suite}")
    endforeach()
    list(SORT _hs_keyed)
    foreach(_hs_part RANGE 1 ${_hs_parts})
      set(_hs_part_load_${_hs_part} 0)
      set(_hs_part_suites_${_hs_part} "")
      set(_hs_part_cases_${_hs_part} "")
    endforeach()
    foreach(_hs_keyed_suite IN LISTS _hs_keyed)
      string(REGEX REPLACE "^[0-9]+:" "" _hs_suite "${_hs_keyed_suite}")
      set(_hs_least 1)
      foreach(_hs_part RANGE 1 ${_hs_parts})
        if(_hs_part_load_${_hs_part} LESS _hs_part_load_${_hs_least})
          set(_hs_least ${_hs_part})
        endif()
      endforeach()
      list(LENGTH _hs_cases_of_${_hs_suite} _hs_count)
      math(EXPR _hs_part_load_${_hs_least} "${_hs_part_load_${_hs_least}} + ${_hs_count}")
      list(APPEND _hs_part_suites_${_hs_least} "${_hs_suite}")
      list(APPEND _hs_part_cases_${_hs_least} ${_hs_cases_of_${_hs_suite}})
    endforeach()
    # Each suite keeps the time it had as an entry of its own, up to three
    # entries' worth.
    math(EXPR _hs_cap "${HS_SUITES_TIMEOUT} * 3")
    foreach(_hs_part RANGE 1 ${_hs_parts})
      list(LENGTH _hs_part_suites_${_hs_part} _hs_count)
      math(EXPR _hs_timeout "${HS_SUITES_TIMEOUT} * ${_hs_count}")
      if(_hs_timeout GREATER _hs_cap)
        set(_hs_timeout ${_hs_cap})
      endif()
      list(TRANSFORM _hs_part_suites_${_hs_part} APPEND ".*" OUTPUT_VARIABLE _hs_filter)
      string(REPLACE ";" ":" _hs_filter "${_hs_filter}")
      set(_hs_name "${HS_SUITES_FOLDER}")
      if(_hs_parts GREATER 1)
        set(_hs_name "${HS_SUITES_FOLDER}.${_hs_part}")
      endif()
      # The programs with the most cases start first; a part keeps its
      # program's place (its cases times the parts): a part of a slow program
      # takes no less than a whole program of as many cases.
      math(EXPR _hs_cost "${_hs_part_load_${_hs_part}} * ${_hs_parts}")
      _hs_add_entry("${_hs_name}" "${_hs_filter}" "${_hs_part_cases_${_hs_part}}" ${_hs_timeout} COST ${_hs_cost})
    endforeach()
  endif()
  file(WRITE "${HS_SUITES_LIST}" "${_hs_tests}")
endif()
include("${HS_SUITES_LIST}")
