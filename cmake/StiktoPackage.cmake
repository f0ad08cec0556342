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
  if(_tests)
    add_executable(${name}Tests ${_tests})
    target_link_libraries(${name}Tests PRIVATE ${name} ${P_TEST_DEPS} StiktoTestSupport)
    target_include_directories(${name}Tests PRIVATE ${_tdir})
    target_compile_options(${name}Tests PRIVATE ${STIKTO_TEST_COMPILE_OPTIONS})
    target_compile_definitions(${name}Tests PRIVATE
        "STIKTO_TEST_FIXTURES=(::TestSupport::fixturesDir(QStringLiteral(\"${name}\")))")
    if(STIKTO_USE_PCH)
      target_precompile_headers(${name}Tests REUSE_FROM StiktoTestSupport)
    endif()
    gtest_discover_tests(${name}Tests
        DISCOVERY_MODE PRE_TEST
        # Listing the tests takes seconds in a sanitizer build on a loaded machine.
        DISCOVERY_TIMEOUT 120
        PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen;NEBRIK_TEST_MODE=1")
  endif()
  if(_scenarios)
    add_executable(${name}Scenarios ${_scenarios})
    target_link_libraries(${name}Scenarios PRIVATE ${name} ${P_TEST_DEPS} StiktoTestSupport)
    target_include_directories(${name}Scenarios PRIVATE ${_tdir})
    target_compile_options(${name}Scenarios PRIVATE ${STIKTO_TEST_COMPILE_OPTIONS})
    target_compile_definitions(${name}Scenarios PRIVATE
        "STIKTO_TEST_FIXTURES=(::TestSupport::fixturesDir(QStringLiteral(\"${name}\")))"
        ${P_SCENARIO_DEFS})
    if(STIKTO_USE_PCH)
      target_precompile_headers(${name}Scenarios REUSE_FROM StiktoTestSupport)
    endif()
    set_target_properties(${name}Scenarios PROPERTIES
        CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/test-desktop)
    gtest_discover_tests(${name}Scenarios
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES LABELS scenario TIMEOUT 120 ENVIRONMENT "NEBRIK_TEST_MODE=1")
  endif()
endfunction()
