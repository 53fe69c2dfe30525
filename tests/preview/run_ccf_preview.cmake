# Previews SAMPLE, a CCF file, and SAMPLE_CSF, the same configuration as CSF, beside a copy of
# its pictures SAMPLE_BMP. Both files get the same name in folders of their own, so that the
# pages must be the same bytes: the CCF's icons embedded from the file itself, none missing.
# Beside the CCF nothing but the page is written.
#
#   cmake -DCAROUSIX_PREVIEW=<binary> -DSAMPLE=<ccf> -DSAMPLE_CSF=<csf> -DSAMPLE_BMP=<folder>
#         -DWORK=<scratch folder> -P run_ccf_preview.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/ccf" "${WORK}/csf")
file(COPY_FILE "${SAMPLE}" "${WORK}/ccf/home")
file(COPY_FILE "${SAMPLE_CSF}" "${WORK}/csf/home")
file(COPY "${SAMPLE_BMP}" DESTINATION "${WORK}/csf")

function(preview folder)
  execute_process(COMMAND "${CAROUSIX_PREVIEW}" "${WORK}/${folder}/home" "${WORK}/${folder}/page.html"
                  RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(expected "Preview written to ${WORK}/${folder}/page.html\n")
  if(NOT status EQUAL 0 OR NOT stdout STREQUAL expected OR NOT stderr STREQUAL "")
    message(FATAL_ERROR "${folder}: status ${status}, standard output:\n${stdout}\nexpected:\n"
                        "${expected}\nstandard error:\n${stderr}")
  endif()
endfunction()

preview(csf)
preview(ccf)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/ccf/page.html"
                        "${WORK}/csf/page.html"
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "The page of ${SAMPLE} differs from the page of ${SAMPLE_CSF}")
endif()
file(READ "${WORK}/ccf/page.html" page)
string(FIND "${page}" "\"data:image/bmp;base64," embedded)
string(FIND "${page}" "is missing or not a picture" missing)
if(embedded EQUAL -1 OR NOT missing EQUAL -1)
  message(FATAL_ERROR "The page of ${SAMPLE} does not hold every picture")
endif()
file(GLOB written RELATIVE "${WORK}/ccf" "${WORK}/ccf/*")
list(SORT written)
if(NOT written STREQUAL "home;page.html")
  message(FATAL_ERROR "Written beside the CCF file: ${written}")
endif()
