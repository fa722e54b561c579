# Run by ctest (cmake/TestSuites.cmake): adds one test per suite of a GoogleTest
# program, from its --gtest_list_tests, kept in a list file while the program
# and its settings (the generated file that includes this one) are unchanged.
if(NOT EXISTS "${HS_SUITES_EXECUTABLE}")
  add_test(${HS_SUITES_FOLDER}_NOT_BUILT ${HS_SUITES_FOLDER}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS "${HS_SUITES_LIST}" OR "${HS_SUITES_EXECUTABLE}" IS_NEWER_THAN "${HS_SUITES_LIST}"
   OR "${HS_SUITES_SETTINGS}" IS_NEWER_THAN "${HS_SUITES_LIST}")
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
    foreach(_hs_line IN LISTS _hs_lines)
      # A suite line: "Suite." or "Prefix/Suite.  # TypeParam = ...", not indented;
      # its cases follow indented ("  Case" or "  Case/0  # GetParam() = ...").
      if(_hs_line MATCHES "^([^ ]+)\\.( +#.*)?$")
        set(_hs_suite "${CMAKE_MATCH_1}")
        set(_hs_isolated FALSE)
        list(FIND HS_SUITES_ISOLATED "${_hs_suite}" _hs_at)
        if(NOT _hs_at EQUAL -1)
          set(_hs_isolated TRUE)
          continue()
        endif()
        set(_hs_name "${HS_SUITES_FOLDER}.${_hs_suite}")
        set(_hs_filter "${_hs_suite}.*")
      elseif(_hs_isolated AND _hs_line MATCHES "^  ([^ ]+)")
        set(_hs_name "${HS_SUITES_FOLDER}.${_hs_suite}.${CMAKE_MATCH_1}")
        set(_hs_filter "${_hs_suite}.${CMAKE_MATCH_1}")
      else()
        continue()
      endif()
      string(APPEND _hs_tests
        "add_test([==[${_hs_name}]==] [==[${HS_SUITES_EXECUTABLE}]==] [==[--gtest_filter=${_hs_filter}]==])\n"
        "set_tests_properties([==[${_hs_name}]==] PROPERTIES LABELS [==[${HS_SUITES_FOLDER}]==] TIMEOUT ${HS_SUITES_TIMEOUT})\n")
    endforeach()
  endif()
  file(WRITE "${HS_SUITES_LIST}" "${_hs_tests}")
endif()
include("${HS_SUITES_LIST}")
