# carousix_module(<folder> SOURCES ... [DEPENDS ...] [TESTS ...])
# Makes the static library carousix_<folder> (alias carousix::<folder>) and, when testing is
# on, the test executable <folder>_test whose cases CTest lists one by one.
function(carousix_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;TESTS" ${ARGN})
  add_library(carousix_${name} STATIC ${ARG_SOURCES})
  add_library(carousix::${name} ALIAS carousix_${name})
  target_include_directories(carousix_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(carousix_${name} PUBLIC ${ARG_DEPENDS})
  carousix_warnings(carousix_${name})
  set_property(GLOBAL APPEND PROPERTY CAROUSIX_MODULES ${name})
  if(BUILD_TESTING AND ARG_TESTS)
    add_executable(${name}_test ${ARG_TESTS})
    target_link_libraries(${name}_test PRIVATE carousix_${name} carousix_test_support
                          GTest::gtest_main)
    carousix_warnings(${name}_test)
    gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
