# Helpers shared by every module of the project.
#
# nd_engine_module(<name> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
#   builds engine/<name>/src/*.cpp into the static library engine_<name> with the public
#   include folder engine/<name>/include (headers live in include/engine/<name>/).
function(nd_engine_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  add_library(engine_${name} STATIC ${_srcs})
  add_library(engine::${name} ALIAS engine_${name})
  target_include_directories(engine_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                            PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(engine_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# nd_test_suite(<name> <folder> LIBS <targets...>)
#   one GoogleTest executable from every .cpp under <folder>; each test runs in its own process.
function(nd_test_suite name folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  # After each test the stage is empty again, so every binary also passes run whole in one process, in
  # any order: engine binaries reset the whole engine, the others end the scenes.
  if(name MATCHES "^engine_")
    set(_reset ${PROJECT_SOURCE_DIR}/tests/support/EngineTestReset.cpp)
  else()
    set(_reset ${PROJECT_SOURCE_DIR}/tests/support/SceneTestReset.cpp)
  endif()
  add_executable(${name} ${_srcs} ${_reset})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} nd_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ND_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ND_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
