# Compiler launcher, linker and warnings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers need these sloppiness flags or ccache never hits.
  set(_launcher ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      # Hash paths relative to the checkout so another clone (CI) hits the cache.
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "CCACHE_NOHASHDIR=1"
      # Switches that only decide which warnings stop the build change no
      # object: left out of the hash, so that changing them rebuilds nothing.
      "CCACHE_IGNOREOPTIONS=-Werror -Wno-missing-field-initializers"
      ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# With a warm compiler cache a precompiled header only slows things down: every
# cache lookup hashes the whole header image (150+ MB with Qt). Without ccache it
# pays off.
if(CCACHE_PROGRAM)
  option(STIKTO_USE_PCH "Use precompiled headers" OFF)
else()
  option(STIKTO_USE_PCH "Use precompiled headers" ON)
endif()

# Line tables are enough for symbolising crash reports and keep objects small.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "" FORCE)

# Qt's assertions stay on in optimised builds unless turned off: they are what
# tells a slot called on an object already being destroyed, or an index out of
# range, from code that merely seems to work.
option(STIKTO_ASSERTIONS "Keep Qt's Q_ASSERT checks in optimised builds" ON)
if(STIKTO_ASSERTIONS)
  add_compile_definitions(QT_FORCE_ASSERTS)
endif()

# Test code is template-heavy and needs neither speed nor debug info; compiling
# it unoptimised takes a third less time. The code under test keeps its flags.
set(STIKTO_TEST_COMPILE_OPTIONS -O0 -g0)

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Designated initializers that leave members to their default member
# initializers are how options and callback records are written here; GCC 12
# still asks for every member to be named.
add_compile_options(-Wno-missing-field-initializers)
# The project's own scripts (scripts/build, so the tests and CI) turn this on, so
# that a new warning fails them and one that matters is not lost among others.
# It is off for anyone else's build: another compiler version or build type
# (a packager's Release at -O3) warns about other things, and that must not
# stop the build. Only for GCC's ordinary builds: the sanitizers and clang
# (fuzzing) warn about other things, and those builds find faults at run time.
option(STIKTO_WERROR "Treat compiler warnings as errors" OFF)
if(STIKTO_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT STIKTO_SANITIZE AND NOT STIKTO_FUZZ)
  add_compile_options(-Werror)
endif()
# GCC 12 at -O3 and -Os warns "may be used uninitialized" inside the copies of
# std::optional and std::variant (a QList<LocalizedArgument> built for L(), an
# optional QUuid), where every path initialises the value: a known false alarm
# of its inlining, not a fault of ours. Off for those builds only, so -O2 and
# -O0 still report the warning where it can be right.
add_compile_options($<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release,MinSizeRel>>:-Wno-maybe-uninitialized>)
# Qt keywords clash with GLib headers used by some stand-ins.
add_compile_definitions(QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)

if(STIKTO_SANITIZE OR STIKTO_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Tests whose expectations a sanitizer changes (a crash it reports first) ask this.
  add_compile_definitions(STIKTO_SANITIZED=1)
endif()
if(STIKTO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "STIKTO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Coverage feedback for libFuzzer in every object; only the fuzz executables
  # link the fuzzer's own main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
