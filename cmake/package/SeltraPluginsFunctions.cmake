# SPDX-License-Identifier: GPL-3.0-or-later
# add_seltra_plugin(<name> SOURCES ... [UI ...] [LIBS ...])
#
# Adds the plug-in library <name> (lib<name>.so), built as the Seltra
# plug-ins are: a module with automoc and autouic, C++17, symbols hidden but
# its entry points, the verification data the host's loader reads compiled
# in, linked to SeltraPlugins::kit (and so to the interfaces and QtCore) and
# to LIBS. It installs into SeltraPlugins_PLUGIN_INSTALL_DIR below
# CMAKE_INSTALL_PREFIX: with the prefix of the Seltra installation, that is
# the folder where the installed host finds its plug-ins.
function(add_seltra_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;UI;LIBS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_seltra_plugin(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "add_seltra_plugin(${name}): SOURCES is required")
  endif()
  add_library(${name} MODULE ${ARG_SOURCES} ${ARG_UI} ${SeltraPlugins_VERIFICATION_SOURCE})
  target_link_libraries(${name} PRIVATE SeltraPlugins::kit Qt::Core ${ARG_LIBS})
  target_compile_features(${name} PRIVATE cxx_std_17)
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON
    AUTOUIC ON
    AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  install(TARGETS ${name} LIBRARY DESTINATION ${SeltraPlugins_PLUGIN_INSTALL_DIR})
endfunction()

# seltra_add_plugin(...): the former name of add_seltra_plugin(), which the
# project's own build uses too; kept for one release.
function(seltra_add_plugin)
  message(DEPRECATION "seltra_add_plugin() is deprecated and goes away in the next release: call add_seltra_plugin() with the same arguments")
  add_seltra_plugin(${ARGV})
endfunction()
