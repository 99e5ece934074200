# SPDX-License-Identifier: GPL-3.0-or-later
# Translations of the plug-ins' and the host's texts.
#
# Every deliverable and the host have one .ts file per language in
# translations/, named <name>_<language>.ts (map-source-osm_ru.ts,
# seltra-host_ru.ts). The normal build only reads them: lrelease turns each
# into <name>_<language>.qm in share/seltra/translations/ of the build tree,
# beside the host's bin/ as the installed tree has it. The target "lupdate"
# brings the .ts files up to date with the sources; it is never part of the
# normal build, so a build leaves the files under version control alone.

# The languages a translation is kept for.
set(SELTRA_TRANSLATION_LANGUAGES ru)
set(SELTRA_TRANSLATION_SOURCE_DIR ${PROJECT_SOURCE_DIR}/translations)
set(SELTRA_TRANSLATION_DIR ${CMAKE_BINARY_DIR}/share/seltra/translations)
set(SELTRA_INSTALL_TRANSLATION_DIR ${CMAKE_INSTALL_DATADIR}/seltra/translations)

# The Linguist tools of the Qt in use: Qt 5 and Qt 6 both give the
# versionless executables Qt::lupdate and Qt::lrelease.
if(TARGET Qt6::Core)
  find_package(Qt6LinguistTools REQUIRED)
else()
  find_package(Qt5LinguistTools 5.15 REQUIRED)
endif()
foreach(tool lupdate lrelease)
  if(NOT TARGET Qt::${tool})
    message(FATAL_ERROR "The Qt Linguist tools give no Qt::${tool} target")
  endif()
endforeach()

# add_seltra_translations(<name> TARGETS <target>...)
#
# Gives <name> (a deliverable, or seltra-host) its translations: the C++
# sources, headers and forms of TARGETS are the texts' sources. For every
# language a .qm file is built from translations/<name>_<language>.ts and
# installed, and the lupdate target updates (or creates) that .ts file. The
# list of sources is written to translations/<name>.lst of the build tree,
# which lupdate reads and the translations test reads too.
function(add_seltra_translations name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "TARGETS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_seltra_translations(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_TARGETS)
    message(FATAL_ERROR "add_seltra_translations(${name}): TARGETS is required")
  endif()
  set(sources "")
  foreach(target IN LISTS ARG_TARGETS)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "add_seltra_translations(${name}): unknown target ${target}")
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(files ${target} SOURCES)
    foreach(file IN LISTS files)
      if(file MATCHES "\\$<" OR NOT file MATCHES "\\.(cpp|h|ui)$")
        continue()
      endif()
      get_filename_component(file ${file} ABSOLUTE BASE_DIR ${dir})
      list(APPEND sources ${file})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  string(REPLACE ";" "\n" lst "${sources}\n")
  set(lst_file ${CMAKE_BINARY_DIR}/translations/${name}.lst)
  # Written only when it changes, so that nothing depending on it rebuilds
  # for nothing.
  file(GENERATE OUTPUT ${lst_file} CONTENT "${lst}")

  # A plug-in's translations install with the plug-ins, the host's with the
  # host.
  get_property(plugins GLOBAL PROPERTY SELTRA_PLUGINS)
  if(name IN_LIST plugins)
    set(component plugins)
  else()
    set(component host)
  endif()
  foreach(language IN LISTS SELTRA_TRANSLATION_LANGUAGES)
    set(ts ${SELTRA_TRANSLATION_SOURCE_DIR}/${name}_${language}.ts)
    set(qm ${SELTRA_TRANSLATION_DIR}/${name}_${language}.qm)
    set_property(GLOBAL APPEND PROPERTY SELTRA_TS_FILES ${ts})
    set_property(GLOBAL APPEND PROPERTY SELTRA_LUPDATE_COMMANDS
      "COMMAND;Qt::lupdate;-silent;-locations;none;-no-obsolete;@${lst_file};-ts;${ts}")
    if(NOT EXISTS ${ts})
      # The translations test fails on the missing file; "lupdate" makes it.
      message(WARNING "${name}: no translation file ${ts}; build the lupdate target to make it")
      continue()
    endif()
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${SELTRA_TRANSLATION_DIR}
      COMMAND Qt::lrelease -silent ${ts} -qm ${qm}
      DEPENDS ${ts} Qt::lrelease
      COMMENT "Translation ${name}_${language}.qm"
      VERBATIM)
    set_property(GLOBAL APPEND PROPERTY SELTRA_QM_FILES ${qm})
    install(FILES ${qm} DESTINATION ${SELTRA_INSTALL_TRANSLATION_DIR} COMPONENT ${component})
  endforeach()
endfunction()

# seltra_translation_targets(<host target>)
#
# Called once, after every add_seltra_translations: the target
# "seltra_translations", part of the normal build, builds every .qm file
# before <host target>, so that the host in the build tree and the tests that
# run it find them; the target "lupdate" updates every .ts file.
function(seltra_translation_targets host)
  get_property(qm_files GLOBAL PROPERTY SELTRA_QM_FILES)
  add_custom_target(seltra_translations ALL DEPENDS ${qm_files})
  add_dependencies(${host} seltra_translations)
  get_property(commands GLOBAL PROPERTY SELTRA_LUPDATE_COMMANDS)
  add_custom_target(lupdate
    ${commands}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Updating the .ts files in translations/"
    VERBATIM)
endfunction()
