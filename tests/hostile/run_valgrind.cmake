# Runs carousix once under valgrind memcheck and fails on any memory error, on any heap block
# left at exit, or on an exit status other than the expected one. memcheck's own error status
# is 1, which an error run also returns, so the log's summary decides about errors.
#
#   cmake -DVALGRIND=<valgrind> -DCAROUSIX=<carousix> -DCD_LIST=<file> -DBASE=<file>
#         -DOUTPUT=<file> -DEXPECTED_STATUS=<n> -P run_valgrind.cmake
foreach(variable VALGRIND CAROUSIX CD_LIST BASE OUTPUT EXPECTED_STATUS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_valgrind.cmake needs -D${variable}=...")
  endif()
endforeach()

set(log ${OUTPUT}.memcheck)
file(REMOVE ${OUTPUT} ${log})
execute_process(
  COMMAND ${VALGRIND} --tool=memcheck --error-exitcode=1 --leak-check=full
          --show-leak-kinds=all --log-file=${log} ${CAROUSIX} ${CD_LIST} ${BASE} ${OUTPUT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE console)
file(READ ${log} report)
if(NOT report MATCHES "ERROR SUMMARY: 0 errors from 0 contexts")
  message(FATAL_ERROR "memcheck reports errors:\n${report}")
endif()
if(NOT report MATCHES "All heap blocks were freed -- no leaks are possible")
  message(FATAL_ERROR "memcheck finds memory not freed at exit:\n${report}")
endif()
if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "Exit status ${status}, expected ${EXPECTED_STATUS}; console:\n${console}")
endif()
