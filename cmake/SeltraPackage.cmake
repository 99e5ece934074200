# SPDX-License-Identifier: GPL-3.0-or-later
# What an installation gives to plug-ins built elsewhere, and the Debian
# packages made from it.
#
# Every install rule belongs to one component, and each component is one
# Debian package:
#
#   plugins  seltra-plugins      the plug-in libraries, the utility library
#                                in their private folder, and their
#                                translations (also whatever names no
#                                component)
#   host     seltra-host         the host, its translation, its manual page
#                                and HTML manual, the window's desktop entry,
#                                icon and AppStream metadata
#   dev      seltra-plugins-dev  the headers of the interfaces, of the kit a
#                                plug-in needs and of the utility library,
#                                the utility library's link name and the
#                                CMake package SeltraPlugins
#
# "cpack --config CPackConfig.cmake" in the build folder makes the packages
# from this build (scripts/package.sh does, and checks them with lintian):
# the files are stripped and their debugging information goes into a
# -dbgsym package per package, found by build id below
# /usr/lib/debug/.build-id/. The build is configured for the prefix /usr,
# the packages' own, so that the library folder is the system's multiarch
# one (docs/packages.md tells the layout and why).
include(CMakePackageConfigHelpers)

# The CMake package: imported targets SeltraPlugins::interfaces, ::kit and
# ::noldautils, the Qt this build used, and add_seltra_plugin().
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

# The copyright and the changelog, where Debian looks for them in every
# package: the copyright in the machine-readable format, pointing to the
# licence's text in /usr/share/common-licenses; the changelog of the
# releases, compressed without a name or time in the gzip header. The
# packages are native ones: they are made from this tree by the project
# itself, so their version is the project's, with no Debian revision, and
# the changelog is changelog.gz.
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  COMMENT "Debian changelog"
  VERBATIM)
add_custom_target(seltra-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
foreach(component_package IN ITEMS plugins:seltra-plugins host:seltra-host dev:seltra-plugins-dev)
  string(REPLACE ":" ";" component_package ${component_package})
  list(GET component_package 0 component)
  list(GET component_package 1 package)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME seltra-plugins)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Seltra Plug-ins Team")
set(CPACK_PACKAGE_CONTACT "Seltra Plug-ins Team <plugins@seltra.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://seltra.example.org/plugins")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL plugins host dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Each binary stripped, its debugging information in the -dbgsym package.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The dependences on the system's libraries, as dpkg-shlibdeps reads them;
# the utility library is the project's own, in seltra-plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${SELTRA_LIB_DIR})
# Each package asks for the others of the same version it needs.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_PLUGINS_PACKAGE_NAME seltra-plugins)
set(CPACK_COMPONENT_PLUGINS_DESCRIPTION "Map, search, imagery and user-tune plug-ins of the Seltra messenger
Eighteen web map tile sources, three geocoding search providers, place and
street imagery requests, a map location selector, two user-tune listeners
and a tune information requester, with the utility library they use and
their translations.")

set(CPACK_DEBIAN_HOST_PACKAGE_NAME seltra-host)
# The window's icon is an SVG picture, drawn by Qt's SVG plug-ins, which no
# library of the host links.
if(SELTRA_QT_MAJOR STREQUAL "5")
  set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS "libqt5svg5")
else()
  set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS "libqt6svg6")
endif()
set(CPACK_COMPONENT_HOST_DEPENDS plugins)
set(CPACK_COMPONENT_HOST_DESCRIPTION "Host that loads and plays the Seltra plug-ins
seltra-host loads the Seltra plug-ins, runs their lifecycle and plays the
messenger's features from the command line, from scripts of JSON commands
and in a map window.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME seltra-plugins-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS plugins)
if(SELTRA_QT_MAJOR STREQUAL "5")
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qtbase5-dev (>= ${SELTRA_QT_VERSION})")
else()
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev (>= ${SELTRA_QT_VERSION})")
endif()
set(CPACK_COMPONENT_DEV_DESCRIPTION "Development files for Seltra plug-ins
The headers of the plug-in interfaces, of the kit every plug-in shares and
of the utility library, and the CMake package SeltraPlugins: imported
targets and a function that adds a plug-in library.")

include(CPack)
