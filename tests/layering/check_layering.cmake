# cmake -DLAYER_MAP=<layers.cmake> -DSOURCE_DIR=<tree> -P check_layering.cmake
#
# Reads every header and source file of each library folder named in the map and fails, naming
# the file and the include, where a file includes a header of another library folder that its
# library does not link. A test file (<name>_test.cc, <name>_testing.h) may also include what
# its test executable links, and the shared test support under tests/.
cmake_minimum_required(VERSION 3.25)
include(${LAYER_MAP})

set(violations 0)
foreach(layer IN LISTS CAROUSIX_LAYERS)
  set(allowed ${layer} ${CAROUSIX_LINKS_${layer}})
  set(test_allowed ${allowed} ${CAROUSIX_TEST_LINKS_${layer}} tests)
  file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cc
       ${SOURCE_DIR}/${layer}/*.in)
  foreach(file IN LISTS files)
    if(file MATCHES "_test\\.cc$|_testing\\.h$")
      set(may_include ${test_allowed})
    else()
      set(may_include ${allowed})
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"(([^\"/]+)/[^\"]*)\"" _ "${line}")
      set(header ${CMAKE_MATCH_1})
      set(folder ${CMAKE_MATCH_2})
      if(NOT folder IN_LIST may_include AND (folder IN_LIST CAROUSIX_LAYERS OR folder STREQUAL "tests"))
        message("${file} includes \"${header}\": the library carousix_${layer} does not link carousix_${folder}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) cross the layering (docs/architecture.md, The layers)")
endif()
