# stikto_package(<Name> [DEPS ...] [PCH ...] [TEST_DEPS ...] [EXCLUDE regex])
#
# One static library per package from Sources/**/*.cpp, with Sources/ on the
# include path so headers are included as "<Package>/<Folder>/<Name>.h".
# Unit tests: Tests/<Name>Tests/**/*.cpp except Scenarios/, labelled "unit",
# run on Qt's offscreen platform.
# Scenario tests: Tests/<Name>Tests/Scenarios/*.cpp, labelled "scenario", each
# test run inside its own virtual desktop (scripts/test-desktop).
# No compile command carries an absolute path (see Platform/Build/BuildPaths.h):
# STIKTO_TEST_FIXTURES is a call that finds Tests/Fixtures at run time.
function(stikto_package name)
  cmake_parse_arguments(P "" "EXCLUDE" "DEPS;PCH;TEST_DEPS;SCENARIO_DEFS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/Sources/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Sources/*.h)
  if(P_EXCLUDE)
    list(FILTER _sources EXCLUDE REGEX "${P_EXCLUDE}")
  endif()
  set(_cpp ${_sources})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    # A package without sources yet: only its include path and dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/Sources)
    target_link_libraries(${name} INTERFACE ${P_DEPS})
  else()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Sources)
  target_link_libraries(${name} PUBLIC ${P_DEPS})
  if(P_PCH AND STIKTO_USE_PCH)
    target_precompile_headers(${name} PRIVATE ${P_PCH})
  endif()
  endif()

  if(NOT STIKTO_BUILD_TESTS)
    return()
  endif()
  set(_tdir ${CMAKE_CURRENT_SOURCE_DIR}/Tests/${name}Tests)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${_tdir}/*.cpp ${_tdir}/*.h)
  set(_scenarios ${_tests})
  list(FILTER _tests EXCLUDE REGEX "/Scenarios/")
  list(FILTER _scenarios INCLUDE REGEX "/Scenarios/")
  _stikto_unit_tests(${name}Tests ${name} "${_tdir}" "${_tests}" "${name}" "${P_TEST_DEPS}")
  _stikto_scenario_tests(${name}Scenarios ${name} "${_tdir}" "${_scenarios}" "${name}"
                         "${P_TEST_DEPS}" "${P_SCENARIO_DEFS}")
endfunction()

# The unit-test executable <target> of <library>: the given test files, labelled
# "unit", run on Qt's offscreen platform; fixtures from Tests/Fixtures of <package>.
function(_stikto_unit_tests target library tdir tests package test_deps)
  if(NOT tests)
    return()
  endif()
  add_executable(${target} ${tests})
  target_link_libraries(${target} PRIVATE ${library} ${test_deps} StiktoTestSupport)
  target_include_directories(${target} PRIVATE ${tdir})
  target_compile_options(${target} PRIVATE ${STIKTO_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${target} PRIVATE
      "STIKTO_TEST_FIXTURES=(::TestSupport::fixturesDir(QStringLiteral(\"${package}\")))")
  if(STIKTO_USE_PCH)
    target_precompile_headers(${target} REUSE_FROM StiktoTestSupport)
  endif()
  gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      # Listing the tests takes seconds in a sanitizer build on a loaded machine.
      DISCOVERY_TIMEOUT 120
      PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen;NEBRIK_TEST_MODE=1")
  # The sanitized build also runs the whole executable in one process (label
  # "whole", which scripts/test-sanitized runs beside the unit tests): what one
  # test leaves behind (a queued call, a window, a thread) meets the tests
  # after it there, as it never does when each test runs alone.
  if(STIKTO_SANITIZE)
    add_test(NAME ${target}.Whole COMMAND ${target})
    set_tests_properties(${target}.Whole PROPERTIES
        LABELS whole TIMEOUT 3600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;NEBRIK_TEST_MODE=1")
  endif()
endfunction()

# The scenario-test executable <target>: each test run inside its own virtual
# desktop (scripts/test-desktop), labelled "scenario".
function(_stikto_scenario_tests target library tdir scenarios package test_deps defs)
  if(NOT scenarios)
    return()
  endif()
  add_executable(${target} ${scenarios})
  target_link_libraries(${target} PRIVATE ${library} ${test_deps} StiktoTestSupport)
  target_include_directories(${target} PRIVATE ${tdir})
  target_compile_options(${target} PRIVATE ${STIKTO_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${target} PRIVATE
      "STIKTO_TEST_FIXTURES=(::TestSupport::fixturesDir(QStringLiteral(\"${package}\")))"
      ${defs})
  if(STIKTO_USE_PCH)
    target_precompile_headers(${target} REUSE_FROM StiktoTestSupport)
  endif()
  set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/test-desktop)
  # Each test's own limit, which ctest's --timeout does not override. Sanitized
  # code runs several times slower, and the heaviest scenarios (hundreds of
  # pictures) already wait minutes for a normal build on a loaded machine.
  if(STIKTO_SANITIZE)
    set(_timeout 900)
  else()
    # Above the longest wait a scenario allows itself (240 s for the largest
    # boards), so a slow machine fails on the test's own terms.
    set(_timeout 300)
  endif()
  # Tests named *WithoutCompositor* (kept in files so named) run on a desktop
  # without a compositor, all in one entry of their own.
  gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      TEST_FILTER "-*WithoutCompositor*"
      PROPERTIES LABELS scenario TIMEOUT ${_timeout} ENVIRONMENT "NEBRIK_TEST_MODE=1")
  if(scenarios MATCHES "WithoutCompositor")
    add_test(NAME ${target}.WithoutCompositor
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-desktop $<TARGET_FILE:${target}>
                     "--gtest_filter=*WithoutCompositor*")
    set_tests_properties(${target}.WithoutCompositor PROPERTIES
        LABELS scenario TIMEOUT ${_timeout} ENVIRONMENT "NEBRIK_TEST_MODE=1;STIKTO_TEST_COMPOSITOR=none")
  endif()
endfunction()

# stikto_layered_package(<Name> [DEPS ...] [PCH ...] [TEST_DEPS ...] [SCENARIO_DEFS ...])
#
# A package built as link layers, after the table in its Layers.txt (its format
# is described there; scripts/check-layers reads it too). Each layer is a static
# library <Name><Layer> of the files below Sources/<Name>/ that the table gives
# it (an interface library while it has none), linking the layers and packages
# it uses and DEPS; <Name> is an interface library naming every layer, so one
# include path serves them all. Unit tests mirror the source folders below
# Tests/<Name>Tests/ and go by the same table into <Name><Layer>Tests; scenario
# tests (Tests/<Name>Tests/Scenarios/) link the whole package.
function(stikto_layered_package name)
  cmake_parse_arguments(P "" "" "DEPS;PCH;TEST_DEPS;SCENARIO_DEFS" ${ARGN})
  set(_root ${CMAKE_CURRENT_SOURCE_DIR}/Sources/${name})
  set(_tdir ${CMAKE_CURRENT_SOURCE_DIR}/Tests/${name}Tests)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Layers.txt)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/Layers.txt _lines REGEX "^(layer|folder) ")
  set(_layers "")
  set(_prefixes "")
  foreach(_line IN LISTS _lines)
    separate_arguments(_words UNIX_COMMAND "${_line}")
    list(POP_FRONT _words _kind _layer)
    if(_kind STREQUAL "layer")
      list(APPEND _layers ${_layer})
      list(POP_FRONT _words)  # "uses"
      set(_uses_${_layer} ${_words})
    else()
      foreach(_prefix IN LISTS _words)
        list(APPEND _prefixes "${_prefix}")
        set(_layer_of_${_prefix} ${_layer})
      endforeach()
    endif()
  endforeach()

  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${_root}/*.cpp ${_root}/*.h)
  set(_tests "")
  set(_scenarios "")
  if(STIKTO_BUILD_TESTS)
    file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${_tdir}/*.cpp ${_tdir}/*.h)
    set(_scenarios ${_tests})
    list(FILTER _tests EXCLUDE REGEX "^${_tdir}/Scenarios/")
    list(FILTER _scenarios INCLUDE REGEX "^${_tdir}/Scenarios/")
  endif()
  foreach(_kind sources tests)
    if(_kind STREQUAL "sources")
      set(_base ${_root})
    else()
      set(_base ${_tdir})
    endif()
    foreach(_file IN LISTS _${_kind})
      file(RELATIVE_PATH _rel ${_base} ${_file})
      set(_best "")
      foreach(_prefix IN LISTS _prefixes)
        string(LENGTH "${_prefix}" _plen)
        string(LENGTH "${_best}" _blen)
        string(SUBSTRING "${_rel}" 0 ${_plen} _head)
        if(_head STREQUAL _prefix AND _plen GREATER _blen)
          set(_best "${_prefix}")
        endif()
      endforeach()
      if(_best STREQUAL "")
        message(FATAL_ERROR "${_file}: in no layer of ${CMAKE_CURRENT_SOURCE_DIR}/Layers.txt"
                            " (tests mirror the source folders)")
      endif()
      list(APPEND _${_kind}_${_layer_of_${_best}} ${_file})
    endforeach()
  endforeach()

  add_library(${name} INTERFACE)
  set(_first "")
  foreach(_layer IN LISTS _layers)
    set(_target ${name}${_layer})
    set(_deps "")
    foreach(_use IN LISTS _uses_${_layer})
      if(_use IN_LIST _layers)
        list(APPEND _deps ${name}${_use})
      else()
        list(APPEND _deps ${_use})
      endif()
    endforeach()
    set(_cpp ${_sources_${_layer}})
    list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
    if(NOT _cpp)
      add_library(${_target} INTERFACE ${_sources_${_layer}})
      target_include_directories(${_target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/Sources)
      target_link_libraries(${_target} INTERFACE ${_deps} ${P_DEPS})
    else()
      add_library(${_target} STATIC ${_sources_${_layer}})
      target_include_directories(${_target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Sources)
      target_link_libraries(${_target} PUBLIC ${_deps} ${P_DEPS})
      if(P_PCH AND STIKTO_USE_PCH)
        # One precompiled header for every layer of the package.
        if(_first STREQUAL "")
          target_precompile_headers(${_target} PRIVATE ${P_PCH})
          set(_first ${_target})
        else()
          target_precompile_headers(${_target} REUSE_FROM ${_first})
        endif()
      endif()
    endif()
    target_link_libraries(${name} INTERFACE ${_target})
    if(STIKTO_BUILD_TESTS)
      _stikto_unit_tests(${_target}Tests ${_target} "${_tdir}" "${_tests_${_layer}}" "${name}" "${P_TEST_DEPS}")
    endif()
  endforeach()
  if(STIKTO_BUILD_TESTS)
    _stikto_scenario_tests(${name}Scenarios ${name} "${_tdir}" "${_scenarios}" "${name}"
                           "${P_TEST_DEPS}" "${P_SCENARIO_DEFS}")
  endif()
endfunction()
