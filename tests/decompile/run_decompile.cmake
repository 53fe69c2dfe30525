# Runs carousix-ccf decompile on SAMPLE into an empty WORK folder, twice, and compares:
# - the standard output and exit status of each run (the second finds every picture in place
#   with the same bytes and writes none);
# - the CSF with EXPECTED_CSF and the BMP folder with EXPECTED_BMP: the same file names and
#   every file byte for byte, nothing else in WORK.
#
#   cmake -DCAROUSIX_CCF=<binary> -DSAMPLE=<ccf> -DEXPECTED_CSF=<csf> -DEXPECTED_BMP=<folder>
#         -DWORK=<scratch folder> -P run_decompile.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB expected_pictures RELATIVE "${EXPECTED_BMP}" "${EXPECTED_BMP}/*.bmp")
list(LENGTH expected_pictures picture_count)

function(run_once written)
  execute_process(COMMAND "${CAROUSIX_CCF}" decompile "${SAMPLE}" "${WORK}/home.csf"
                  RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(expected "Wrote ${WORK}/home.csf and ${picture_count} pictures in ${WORK}/BMP (${written} new or replaced)\n")
  if(NOT status EQUAL 0 OR NOT stdout STREQUAL expected OR NOT stderr STREQUAL "")
    message(FATAL_ERROR "status ${status}, standard output:\n${stdout}\nexpected:\n${expected}\n"
                        "standard error:\n${stderr}")
  endif()
endfunction()

function(compare_outputs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/home.csf" "${EXPECTED_CSF}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${WORK}/home.csf differs from ${EXPECTED_CSF}")
  endif()
  file(GLOB_RECURSE written RELATIVE "${WORK}" "${WORK}/*")
  set(wanted home.csf)
  foreach(picture IN LISTS expected_pictures)
    list(APPEND wanted "BMP/${picture}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/BMP/${picture}"
                            "${EXPECTED_BMP}/${picture}"
                    RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${WORK}/BMP/${picture} differs from ${EXPECTED_BMP}/${picture}")
    endif()
  endforeach()
  list(SORT written)
  list(SORT wanted)
  if(NOT written STREQUAL wanted)
    message(FATAL_ERROR "written: ${written}\nexpected: ${wanted}")
  endif()
endfunction()

run_once(${picture_count})
compare_outputs()
run_once(0)
compare_outputs()
