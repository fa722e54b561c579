# Reads a deployment configuration file and checks the form of every entry, so a
# key of the wrong length or a malformed id stops the build with the entry's name
# instead of every command being refused by the servers later.
# hs_read_deployment(<file> <out-var>): <out-var> receives the C++ map entries.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.20) # the project's policies in script mode too
endif()

# Entry name | regular expression of its characters | length ("any", or the number) | the form in words.
set(_hs_host_form "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?$")
set(_hs_forms
  "TERMINAL_HOST|${_hs_host_form}|any|a host name or address"
  "USER_CENTER_HOST|${_hs_host_form}|any|a host name or address"
  "VIDEO_HOST|${_hs_host_form}|any|a host name or address"
  "COMMUNITY_HOST|${_hs_host_form}|any|a host name or address"
  "COMMUNITY_FILE_HOST|${_hs_host_form}|any|a host name or address"
  "NEWS_HOST|${_hs_host_form}|any|a host name or address"
  "POSITION_HOST|${_hs_host_form}|any|a host name or address"
  "IM_OAUTH_HOST|${_hs_host_form}|any|a host name or address"
  "PARTNER_OAUTH_HOST|${_hs_host_form}|any|a host name or address"
  "PARTNER_HOST|${_hs_host_form}|any|a host name or address"
  "CLASS_SPACE_IMAGE_HOST|${_hs_host_form}|any|a host name or address"
  "STORE_LOOKUP_HOST|${_hs_host_form}|any|a host name or address"
  "STORE_APP_ID|^[0-9]+$|any|decimal digits"
  "COMMUNITY_CLIENT_ID|^[0-9]+$|13|13 decimal digits"
  "IM_CLIENT_ID|^[0-9]+$|13|13 decimal digits"
  "PARTNER_CLIENT_ID|^[0-9]+$|13|13 decimal digits"
  "COMMUNITY_CLIENT_SECRET|^[0-9A-F]+$|32|32 upper-case hexadecimal digits"
  "IM_CLIENT_SECRET|^[0-9A-F]+$|32|32 upper-case hexadecimal digits"
  "PARTNER_CLIENT_SECRET|^[0-9A-F]+$|32|32 upper-case hexadecimal digits"
  "EXTEND_DES_KEY|^[!-~]+$|8|8 printable ASCII characters"
  "EXTEND_DES3_KEY|^[!-~]+$|7|7 printable ASCII characters"
  "POSITION_DES_KEY|^[A-Za-z]+$|5|5 letters"
  "REVIEW_LOGIN_NAME_1|^[0-9]+$|any|decimal digits"
  "REVIEW_LOGIN_NAME_2|^[0-9]+$|any|decimal digits")

function(hs_read_deployment file out_var)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Deployment configuration ${file} does not exist")
  endif()
  file(STRINGS "${file}" _lines)
  set(_entries "")
  set(_seen "")
  foreach(_line IN LISTS _lines)
    string(STRIP "${_line}" _line)
    if(_line STREQUAL "" OR _line MATCHES "^#")
      continue()
    endif()
    if(NOT _line MATCHES "^([A-Z0-9_]+)=(.*)$")
      message(FATAL_ERROR "Bad line in ${file}: ${_line}")
    endif()
    set(_name "${CMAKE_MATCH_1}")
    set(_value "${CMAKE_MATCH_2}")
    foreach(_form IN LISTS _hs_forms)
      string(REPLACE "|" ";" _parts "${_form}")
      list(GET _parts 0 _form_name)
      list(GET _parts 1 _form_regex)
      list(GET _parts 2 _form_length)
      list(GET _parts 3 _form_words)
      if(NOT _form_name STREQUAL _name)
        continue()
      endif()
      string(LENGTH "${_value}" _length)
      if(NOT _value MATCHES "${_form_regex}" OR (NOT _form_length STREQUAL "any" AND NOT _length EQUAL _form_length))
        message(FATAL_ERROR
          "Deployment entry ${_name} in ${file} must be ${_form_words} (it has ${_length} characters)")
      endif()
    endforeach()
    list(APPEND _seen "${_name}")
    string(APPEND _entries "    {\"${_name}\", R\"hs(${_value})hs\"},\n")
  endforeach()
  foreach(_form IN LISTS _hs_forms)
    string(REPLACE "|" ";" _parts "${_form}")
    list(GET _parts 0 _form_name)
    if(NOT _form_name IN_LIST _seen)
      message(FATAL_ERROR "Deployment entry ${_form_name} is missing from ${file}")
    endif()
  endforeach()
  set(${out_var} "${_entries}" PARENT_SCOPE)
endfunction()

# Script mode (cmake -DHS_DEPLOYMENT_CONFIG=<file> -P DeploymentForms.cmake): check one file.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  hs_read_deployment("${HS_DEPLOYMENT_CONFIG}" _hs_checked)
  message(STATUS "Deployment configuration ${HS_DEPLOYMENT_CONFIG} is well-formed")
endif()
