# What an installation gives to plug-ins built elsewhere: the headers of the
# interfaces, of the kit a plug-in needs and of the utility library, and the
# CMake package SeltraPlugins.
include(CMakePackageConfigHelpers)

# The CMake package: imported targets SeltraPlugins::interfaces, ::kit and
# ::noldautils, the Qt this build used, and seltra_add_plugin().
string(REGEX MATCH "^[0-9]+\\.[0-9]+" SELTRA_QT_VERSION "${Qt${SELTRA_QT_MAJOR}Core_VERSION}")
install(EXPORT SeltraPluginsTargets NAMESPACE SeltraPlugins::
  DESTINATION ${SELTRA_INSTALL_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/package/SeltraPluginsConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/SeltraPluginsConfig.cmake
  INSTALL_DESTINATION ${SELTRA_INSTALL_CMAKE_DIR}
  PATH_VARS SELTRA_INSTALL_PLUGIN_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/SeltraPluginsConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_BINARY_DIR}/package/SeltraPluginsConfig.cmake
  ${CMAKE_BINARY_DIR}/package/SeltraPluginsConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/package/SeltraPluginsFunctions.cmake
  DESTINATION ${SELTRA_INSTALL_CMAKE_DIR} COMPONENT dev)
