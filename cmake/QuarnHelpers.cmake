# quarn_unity(<target>)
# With QUARN_UNITY (the default) a library or test suite compiles its sources in batches of at most
# QUARN_UNITY_BATCH files, one translation unit each: the headers every file includes (the standard
# library, GoogleTest, the model) are parsed once per batch instead of once per file, which is most
# of the cost of a cold build. The batches are made at configure time by cmake/check_unity.py
# (quarn_unity_batches below), which keeps apart files defining the same file-local name; a file
# it cannot judge is kept out of the batches with
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# in the CMakeLists.txt that makes its target (docs/architecture/build.md, "Build speed and unity builds").
function(quarn_unity target)
  if(NOT QUARN_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes every file after the first of a batch for a header and warns when a class there
  # holds a type of the file's anonymous namespace, which is right in a .cpp of its own.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set_property(GLOBAL APPEND PROPERTY QUARN_UNITY_TARGETS ${target})
endfunction()

# quarn_unity_batches()
# Called once at the end of the top-level CMakeLists.txt, when every target has all its sources.
# Writes <build>/unity_targets.txt, one line "<target>: <source>;<source>..." per unity target, and
# puts each source into its batch (UNITY_GROUP). Generated sources (the schema classes) and sources
# shared by several targets are compiled on their own, as without unity.
function(quarn_unity_batches)
  get_property(targets GLOBAL PROPERTY QUARN_UNITY_TARGETS)
  if(NOT targets)
    return()
  endif()
  set(lines "")
  set(seen "")
  set(shared "")
  foreach(t IN LISTS targets)
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    foreach(s IN LISTS sources)
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE s)
      if(s IN_LIST seen)
        list(APPEND shared "${s}")
      endif()
      list(APPEND seen "${s}")
    endforeach()
  endforeach()
  foreach(t IN LISTS targets)
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(batched "")
    foreach(s IN LISTS sources)
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE abs)
      # Generated sources are not there yet on a fresh configure; leaving them out whether or not
      # they exist keeps the batches the same in every build tree (and so in the cache).
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${abs}" generated)
      if(NOT abs MATCHES "\\.cpp$" OR generated OR abs IN_LIST shared)
        continue()
      endif()
      get_source_file_property(skip "${abs}" DIRECTORY "${dir}" SKIP_UNITY_BUILD_INCLUSION)
      if(NOT skip)
        list(APPEND batched "${abs}")
      endif()
    endforeach()
    string(APPEND lines "${t}: ${batched}\n")
  endforeach()
  set(manifest "${PROJECT_BINARY_DIR}/unity_targets.txt")
  file(WRITE "${manifest}" "${lines}")
  find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/check_unity.py" --batches
                          "${QUARN_UNITY_BATCH}" "${manifest}"
                  OUTPUT_VARIABLE assignment RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake/check_unity.py could not make the unity batches")
  endif()
  string(REPLACE "\n" ";" assignment "${assignment}")
  foreach(row IN LISTS assignment)
    if(NOT row MATCHES "^([^\t]+)\t([0-9]+)\t(.+)$")
      continue()
    endif()
    get_target_property(dir ${CMAKE_MATCH_1} SOURCE_DIR)
    set_source_files_properties("${CMAKE_MATCH_3}" DIRECTORY "${dir}" PROPERTIES UNITY_GROUP "batch${CMAKE_MATCH_2}")
  endforeach()
  # The check reads the sources; a file added or removed reconfigures through the globs.
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                          "${PROJECT_SOURCE_DIR}/cmake/check_unity.py")
endfunction()

# quarn_library(<target> [DEPS <libs...>])
# A static library from every .cpp below the calling folder. Headers are found from src/.
function(quarn_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  # A folder whose first sources are still to come adds no library yet.
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  quarn_unity(${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QUARN_LIBRARIES ${target})
endfunction()

# quarn_test(<folder> [STARTUP] [DEPS <libs...>])
# One GoogleTest executable from every .cpp in tests/<folder>, registered with ctest. With STARTUP
# the suite's main starts the library as a host does (QuarnInitialize before the first test,
# QuarnFinalize after the last), which links every subsystem; without it the suite sees its own
# folder's library and nothing is installed for it.
function(quarn_test folder)
  cmake_parse_arguments(ARG "STARTUP" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  quarn_unity(${name})
  # Each suite links only its own folder's library (and what that library uses), so a file being
  # written elsewhere in the tree cannot break this suite's build.
  set(lib quarn_${folder})
  string(REPLACE "/" "_" lib "${lib}")
  if(NOT TARGET ${lib})
    set(lib "")
  endif()
  if(ARG_STARTUP)
    # One object for every suite that starts the library, compiled once.
    if(NOT TARGET quarn_test_startup_main)
      add_library(quarn_test_startup_main OBJECT "${PROJECT_SOURCE_DIR}/tests/startup_main.cpp")
      target_link_libraries(quarn_test_startup_main PUBLIC quarn_startup GTest::gtest)
    endif()
    set(main quarn_test_startup_main quarn_startup)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${lib} quarn_test_support ${ARG_DEPS} ${main} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/tests")
  # The leak checker ignores the process-lifetime caches of system libraries (tests/lsan.supp):
  # cairo's font caches are reachable from its own data while it is linked, but once it is loaded
  # on first use the checker no longer sees them so.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QUARN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/fonts/fonts.conf;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
