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
  # Each suite links only its own folder's library (and what that library uses), so a file being
  # written elsewhere in the tree cannot break this suite's build.
  set(lib quarn_${folder})
  string(REPLACE "/" "_" lib "${lib}")
  if(NOT TARGET ${lib})
    set(lib "")
  endif()
  if(ARG_STARTUP)
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/startup_main.cpp")
    set(main quarn_startup)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${lib} quarn_test_support ${ARG_DEPS} ${main} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/tests")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QUARN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/fonts/fonts.conf")
endfunction()
