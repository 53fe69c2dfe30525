# The fuzz targets, read by fuzz/CMakeLists.txt (the libFuzzer programs <target>_fuzzer) and by
# tests/hostile/CMakeLists.txt (the programs <target>_replay that run the same checks on the
# saved inputs in every build). Each target is fuzz/<target>_fuzzer.cc defining fuzzOne().
set(CAROUSIX_FUZZ_TARGETS cd_list csf pipeline preview ccf ccf_write ccf_round_trip csf_compile
    list_table bmp ymodem_receive remote_inquiry)
set(CAROUSIX_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)

# carousix_fuzz_program(<name> <target> <main source>)
function(carousix_fuzz_program name target main)
  add_executable(${name} ${CAROUSIX_FUZZ_DIR}/${target}_fuzzer.cc
                         ${CAROUSIX_FUZZ_DIR}/fuzz_support.cc ${main})
  target_link_libraries(${name} PRIVATE carousix_app carousix_preview carousix_mapping carousix_ccf
                        carousix_list
                        carousix_ymodem carousix_remote)
  carousix_warnings(${name})
endfunction()
