# Reads the deployment configuration into a generated source file, so that
# hosts and secrets live in config/ and in no source file of the project.
set(HS_DEPLOYMENT_CONFIG "${PROJECT_SOURCE_DIR}/config/deployment.conf" CACHE FILEPATH "Deployment configuration")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${HS_DEPLOYMENT_CONFIG}")
file(STRINGS "${HS_DEPLOYMENT_CONFIG}" _hs_lines)
set(HS_DEPLOYMENT_ENTRIES "")
foreach(_line IN LISTS _hs_lines)
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  if(NOT _line MATCHES "^([A-Z0-9_]+)=(.*)$")
    message(FATAL_ERROR "Bad line in ${HS_DEPLOYMENT_CONFIG}: ${_line}")
  endif()
  string(APPEND HS_DEPLOYMENT_ENTRIES "    {\"${CMAKE_MATCH_1}\", R\"hs(${CMAKE_MATCH_2})hs\"},\n")
endforeach()
set(HS_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/cmake/DeploymentValues.cpp.in"
               "${HS_GENERATED_DIR}/DeploymentValues.cpp" @ONLY)
