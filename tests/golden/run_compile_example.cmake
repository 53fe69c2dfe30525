# Compiles examples/base.csf with the real carousix-ccf binary and compares the CCF it writes, byte
# for byte, with the committed examples/base.ccf, and its standard output with the one line it
# must print.
#
#   cmake -DCAROUSIX_CCF=<binary> -DSOURCE=<source tree> -DWORK=<scratch folder> -P run_compile_example.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(out "${WORK}/base.ccf")
execute_process(COMMAND "${CAROUSIX_CCF}" compile "${SOURCE}/examples/base.csf" "${out}"
                OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT stderr STREQUAL "")
  message(FATAL_ERROR "compile failed (status ${status}):\n${stdout}${stderr}")
endif()
file(SIZE "${SOURCE}/examples/base.ccf" size)
set(expected "Wrote ${out}: 1,704 bytes, 0.2% of the 983,040 bytes of a TSU2000\n")
if(NOT stdout STREQUAL expected)
  message(FATAL_ERROR "standard output differs:\n--- expected\n${expected}--- actual\n${stdout}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SOURCE}/examples/base.ccf" "${out}"
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${out} differs from examples/base.ccf (${size} bytes)")
endif()
