# SPDX-License-Identifier: GPL-3.0-or-later
# Project functions: one call adds a plug-in, one call adds a test.

# Compiler warnings shared by every target of the project, and no Qt API
# that Qt 6 removed: the same sources build on Qt 5.15 and Qt 6.
function(seltra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE QT_DISABLE_DEPRECATED_BEFORE=0x060000)
endfunction()

# Build key of the Qt plug-in verification text, as Qt 4 wrote it:
# architecture, operating system, compiler and major version, configuration.
string(TOLOWER "${CMAKE_SYSTEM_NAME}" _seltra_os)
string(REGEX MATCH "^[0-9]+" _seltra_cc_major "${CMAKE_CXX_COMPILER_VERSION}")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_seltra_cc "g++-${_seltra_cc_major}")
else()
  string(TOLOWER "${CMAKE_CXX_COMPILER_ID}-${_seltra_cc_major}" _seltra_cc)
endif()
set(SELTRA_QT_BUILD_KEY "${CMAKE_SYSTEM_PROCESSOR} ${_seltra_os} ${_seltra_cc} full-config")
configure_file(${CMAKE_CURRENT_LIST_DIR}/seltrabuildkey.h.in
               ${CMAKE_BINARY_DIR}/generated/seltrabuildkey.h @ONLY)

# The kinds of plug-in, each named after the interface its root class
# implements.
set(SELTRA_PLUGIN_KINDS
  map-source map-search place-view street-view map-location-selector tune-listener tune-info)

# seltra_set_run_path(<target> <folder>...)
#
# Gives the installed binary <target> a run path of the folders, each
# relative to the binary's own folder ($ORIGIN), and builds it with that
# path: the build tree lays out bin/, lib/ and the plug-ins as an
# installation does, so that the installation has nothing to rewrite.
function(seltra_set_run_path target)
  set(folders ${ARGN})
  list(TRANSFORM folders PREPEND "$ORIGIN/")
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${folders}" BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# add_seltra_plugin(<deliverable> KIND <kind> SOURCES ... [UI ...] [LIBS ...])
#
# Adds the module library <deliverable> (for example map-source-osm) to the
# plug-ins folder of the build and to the installed plug-ins folder. Every
# plug-in gets the shared kit, the interfaces and the verification data.
#
# This call is the one list of plug-ins: it records the deliverable in the
# global properties SELTRA_PLUGINS (all of them, in the order they were
# added) and SELTRA_PLUGINS_<kind>, and its folder below plugins/ in
# SELTRA_PLUGIN_FOLDERS. The tests, the contract test and the benchmarks read
# these lists; see seltra_plugins().
function(add_seltra_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "KIND" "SOURCES;UI;LIBS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_seltra_plugin(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_KIND IN_LIST SELTRA_PLUGIN_KINDS)
    message(FATAL_ERROR "add_seltra_plugin(${name}): KIND must be one of ${SELTRA_PLUGIN_KINDS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "add_seltra_plugin(${name}): SOURCES is required")
  endif()
  add_library(${name} MODULE ${ARG_SOURCES} ${ARG_UI}
              ${PROJECT_SOURCE_DIR}/plugins/kit/pluginverification.cpp)
  target_link_libraries(${name} PRIVATE seltra_kit Qt::Core ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${SELTRA_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  seltra_warnings(${name})
  # The utility library is one folder up, in the build and installed.
  seltra_set_run_path(${name} ..)
  set_property(GLOBAL APPEND PROPERTY SELTRA_PLUGINS ${name})
  set_property(GLOBAL APPEND PROPERTY SELTRA_PLUGINS_${ARG_KIND} ${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/plugins ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY SELTRA_PLUGIN_FOLDERS ${folder})
  install(TARGETS ${name} LIBRARY DESTINATION ${SELTRA_INSTALL_PLUGIN_DIR})
endfunction()

# seltra_plugins(<variable> [KIND <kind>])
#
# Sets <variable> to the deliverables added so far, all of them or those of
# one kind.
function(seltra_plugins variable)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "KIND" "")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "seltra_plugins(${variable}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(ARG_KIND)
    if(NOT ARG_KIND IN_LIST SELTRA_PLUGIN_KINDS)
      message(FATAL_ERROR "seltra_plugins(${variable}): KIND must be one of ${SELTRA_PLUGIN_KINDS}")
    endif()
    get_property(list GLOBAL PROPERTY SELTRA_PLUGINS_${ARG_KIND})
  else()
    get_property(list GLOBAL PROPERTY SELTRA_PLUGINS)
  endif()
  set(${variable} ${list} PARENT_SCOPE)
endfunction()

# add_seltra_test(<name> SOURCES ... [PLUGINS ...] [LIBS ...] [DBUS] [FIXTURES ...] [TIMEOUT seconds])
#
# Adds a QtTest executable registered with CTest. PLUGINS names deliverables
# the test loads: it gets their exact paths in SELTRA_TEST_PLUGINS
# ("name=path;name=path"). FIXTURES are files or folders below tests/data that
# the test reads through SELTRA_TEST_DATA. DBUS runs the test inside its own
# private session bus. Widgets run on the offscreen platform. TIMEOUT
# (default 120) is for a test that starts the built host some hundred
# times, which a sanitizer build makes several times slower.
function(add_seltra_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "DBUS" "TIMEOUT" "SOURCES;PLUGINS;LIBS;FIXTURES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_seltra_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "add_seltra_test(${name}): SOURCES is required")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE seltra_testlib Qt::Test ${ARG_LIBS})
  seltra_warnings(${name})
  # Tests drive the built host as a user would, and fetch tiles from the
  # test tile server: both must be current.
  add_dependencies(${name} seltra-host seltra-test-tileserver)
  set(plugins "")
  foreach(p IN LISTS ARG_PLUGINS)
    if(NOT TARGET ${p})
      message(FATAL_ERROR "add_seltra_test(${name}): unknown plug-in ${p}")
    endif()
    add_dependencies(${name} ${p})
    list(APPEND plugins "${p}=$<TARGET_FILE:${p}>")
  endforeach()
  foreach(f IN LISTS ARG_FIXTURES)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/tests/data/${f})
      message(FATAL_ERROR "add_seltra_test(${name}): missing fixture tests/data/${f}")
    endif()
  endforeach()
  string(REPLACE ";" "\\;" plugins "${plugins}")
  # A test without a bus of its own gets an address where no bus listens,
  # so nothing it loads can reach the user's session bus.
  set(env "QT_QPA_PLATFORM=offscreen"
          "SELTRA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
          "SELTRA_TEST_PLUGINS=${plugins}"
          "SELTRA_HOST=$<TARGET_FILE:seltra-host>"
          "SELTRA_TILE_SERVER=$<TARGET_FILE:seltra-test-tileserver>"
          "SELTRA_PLUGIN_DIR=${SELTRA_PLUGIN_DIR}")
  if(ARG_DBUS)
    find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
    add_test(NAME ${name} COMMAND ${DBUS_RUN_SESSION} -- $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
    list(APPEND env "DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_BINARY_DIR}/no-session-bus")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${env}")
endfunction()

# add_seltra_reader(<target> SOURCES ... [LIBS ...])
#
# Adds a reader of untrusted bytes as a static library: bytes in, records
# out, no network, no host, no options tree. The plug-in that uses it, its
# table test and its benchmark link it; its folder is on their include path.
# It is built position-independent and with hidden symbols, as it ends up
# inside a plug-in module.
function(add_seltra_reader name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_seltra_reader(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "add_seltra_reader(${name}): SOURCES is required")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC seltra_kit Qt::Core ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  seltra_warnings(${name})
endfunction()
