# Reads the deployment configuration into a generated source file, so that
# hosts and secrets live in config/ and in no source file of the project.
# Every entry's form is checked here (cmake/DeploymentForms.cmake).
set(HS_DEPLOYMENT_CONFIG "${PROJECT_SOURCE_DIR}/config/deployment.conf" CACHE FILEPATH "Deployment configuration")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${HS_DEPLOYMENT_CONFIG}")
include(${CMAKE_CURRENT_LIST_DIR}/DeploymentForms.cmake)
hs_read_deployment("${HS_DEPLOYMENT_CONFIG}" HS_DEPLOYMENT_ENTRIES)
set(HS_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/cmake/DeploymentValues.cpp.in"
               "${HS_GENERATED_DIR}/DeploymentValues.cpp" @ONLY)
