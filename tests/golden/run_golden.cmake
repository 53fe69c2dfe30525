# Runs one golden case: the carousix binary on the files of a case folder, then compares its
# standard output, its exit status and the CSF it wrote byte for byte with the case's expected
# files, and checks that the run changed none of its inputs. Its standard error is compared too:
# carousix-ccf and carousix-preview print their ERROR and WARNING lines there.
#
#   cmake -DCAROUSIX=<binary> -DCASE=<case folder> -DWORK=<scratch root> [-DSOURCE=<source tree>]
#         [-DVERSION=1.1.0.1 -DCONTACT_EMAIL=... -DHOME_PAGE=... -DUPDATES_SITE=...]
#         [-DUPDATE=ON] -P run_golden.cmake
#
# A case folder holds:
#   args              optional; one argument per line (an empty file means no argument at all).
#                     Without it the arguments are @CASE@/cdlist.txt @CASE@/base.csf @OUT@.
#   setup             optional; lines "copy <from> <to>", "symlink <target> <link>" or
#                     "hardlink <target> <link>", done in the scratch folder before the run.
#   cdlist.txt, base.csf   the inputs, as the arguments name them.
#   expected.stdout   the whole standard output.
#   expected.stderr   optional; the whole standard error. Without it standard error must stay
#                     empty.
#   expected.status   the exit status and a line end.
#   expected.csf      the whole file the run writes at @OUT@ (an empty file: it must exist and be
#                     empty); the run must create nothing else in the scratch folder.
#   expected.nooutput instead of expected.csf: the run must create no file at all.
#
# Placeholders, in args and setup and in the expected files: @CASE@ (the case folder), @SOURCE@
# (the source tree), @SCRATCH@ (the empty folder the binary runs in), @OUT@ (@SCRATCH@/output.csf).
# In the expected files also @VERSION@, @CONTACT_EMAIL@, @HOME_PAGE@ and @UPDATES_SITE@, the
# build-time texts of the banner and of the Credits panel. Relative paths are relative to
# @SCRATCH@.
#
# Regenerating: -DUPDATE=ON, or CAROUSIX_GOLDEN_UPDATE=1 in the environment of ctest
# (CAROUSIX_GOLDEN_UPDATE=1 ctest --test-dir <build> -R golden), rewrites expected.stdout,
# expected.stderr (removed when standard error is empty), expected.status and expected.csf or
# expected.nooutput from what the binary does now. Every
# regenerated file is then read by eye (git diff tests/golden) before it is committed: the
# expected files state how the program must behave, not merely how it behaves today.

cmake_minimum_required(VERSION 3.25)

foreach(required CAROUSIX CASE WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_golden.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED UPDATE AND DEFINED ENV{CAROUSIX_GOLDEN_UPDATE})
  set(UPDATE "$ENV{CAROUSIX_GOLDEN_UPDATE}")
endif()
if(NOT DEFINED SOURCE)
  get_filename_component(SOURCE "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
endif()

set(scratch "${WORK}/scratch")
set(out "${scratch}/output.csf")

# Path placeholders, narrowest first so that the reverse replacement of an update finds the
# output before its folder and the case folder before the source tree that holds it.
set(path_names OUT SCRATCH CASE SOURCE)
set(path_OUT "${out}")
set(path_SCRATCH "${scratch}")
set(path_CASE "${CASE}")
set(path_SOURCE "${SOURCE}")
# Build-time texts; the updates site begins with the home page, so it comes first.
set(text_names UPDATES_SITE HOME_PAGE CONTACT_EMAIL VERSION)

# Failures are gathered and reported together at the end.
function(fail text)
  set_property(GLOBAL APPEND_STRING PROPERTY golden_failures "  - ${text}\n")
endfunction()

function(expand_paths text result)
  foreach(name IN LISTS path_names)
    string(REPLACE "@${name}@" "${path_${name}}" text "${text}")
  endforeach()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

function(expand_all text result)
  expand_paths("${text}" text)
  foreach(name IN LISTS text_names)
    if(DEFINED ${name})
      string(REPLACE "@${name}@" "${${name}}" text "${text}")
    endif()
  endforeach()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

function(collapse_all text result)
  foreach(name IN LISTS path_names)
    string(REPLACE "${path_${name}}" "@${name}@" text "${text}")
  endforeach()
  foreach(name IN LISTS text_names)
    if(DEFINED ${name} AND NOT "${${name}}" STREQUAL "")
      string(REPLACE "${${name}}" "@${name}@" text "${text}")
    endif()
  endforeach()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The lines of a small text file as a list; a final line end adds no empty line.
function(read_lines file result)
  file(READ "${file}" text)
  string(REPLACE "\r" "" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  if(text STREQUAL "")
    set(${result} "" PARENT_SCOPE)
  else()
    string(REPLACE "\n" ";" lines "${text}")
    set(${result} "${lines}" PARENT_SCOPE)
  endif()
endfunction()

function(in_scratch path result)
  expand_paths("${path}" path)
  get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${scratch}")
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

# Every path below the scratch folder, folders and links included.
function(list_scratch result)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${scratch}" "${scratch}/*")
  list(SORT entries)
  set(${result} "${entries}" PARENT_SCOPE)
endfunction()

# Compares a produced file with an expected file after the placeholders are expanded.
function(compare_with_expected what actual_file expected_file)
  file(READ "${expected_file}" expected)
  expand_all("${expected}" expected)
  set(expanded "${WORK}/expanded.${what}")
  file(WRITE "${expanded}" "${expected}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${expanded}" "${actual_file}"
                  RESULT_VARIABLE differ)
  if(differ)
    fail("${what} differs from ${expected_file}")
    find_program(diff_program diff)
    if(diff_program)
      execute_process(COMMAND ${diff_program} -u "${expanded}" "${actual_file}"
                      OUTPUT_VARIABLE difference)
      string(LENGTH "${difference}" length)
      if(length GREATER 20000)
        string(SUBSTRING "${difference}" 0 20000 difference)
        string(APPEND difference "\n[... difference cut]\n")
      endif()
      message("--- expected ${what}, +++ actual ${what}:\n${difference}")
    endif()
  endif()
endfunction()

# --- Prepare the scratch folder ------------------------------------------------------------------
if(NOT IS_DIRECTORY "${CASE}")
  message(FATAL_ERROR "No case folder ${CASE}")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${scratch}")

if(EXISTS "${CASE}/setup")
  read_lines("${CASE}/setup" setup_lines)
  foreach(line IN LISTS setup_lines)
    if(NOT line MATCHES "^(copy|symlink|hardlink) +([^ ]+) +([^ ]+)$")
      message(FATAL_ERROR "Bad line in ${CASE}/setup: ${line}")
    endif()
    set(step "${CMAKE_MATCH_1}")
    in_scratch("${CMAKE_MATCH_3}" to)
    if(step STREQUAL "symlink")
      expand_paths("${CMAKE_MATCH_2}" target)  # kept as written: a relative link stays relative
      file(CREATE_LINK "${target}" "${to}" SYMBOLIC)
    else()
      in_scratch("${CMAKE_MATCH_2}" from)
      if(step STREQUAL "copy")
        file(COPY_FILE "${from}" "${to}")
      else()
        file(CREATE_LINK "${from}" "${to}")
      endif()
    endif()
  endforeach()
endif()

if(EXISTS "${CASE}/args")
  read_lines("${CASE}/args" arg_lines)
else()
  set(arg_lines "@CASE@/cdlist.txt" "@CASE@/base.csf" "@OUT@")
endif()
set(args "")
foreach(arg IN LISTS arg_lines)
  expand_paths("${arg}" arg)
  list(APPEND args "${arg}")
endforeach()

# The inputs that must come through the run unchanged: the case folder, whatever the setup put
# into the scratch folder, and the files the first two arguments name.
file(GLOB_RECURSE guarded "${CASE}/*")
file(GLOB_RECURSE scratch_files "${scratch}/*")
list(APPEND guarded ${scratch_files})
list(LENGTH args arg_count)
foreach(index 0 1)
  if(index LESS arg_count)
    list(GET args ${index} arg)
    get_filename_component(arg "${arg}" ABSOLUTE BASE_DIR "${scratch}")
    if(EXISTS "${arg}" AND NOT IS_DIRECTORY "${arg}")
      list(APPEND guarded "${arg}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES guarded)
foreach(file IN LISTS guarded)
  file(SHA256 "${file}" hash)
  list(APPEND hashes_before "${hash}")
endforeach()
list_scratch(entries_before)

# --- Run -----------------------------------------------------------------------------------------
execute_process(COMMAND "${CAROUSIX}" ${args}
                WORKING_DIRECTORY "${scratch}"
                OUTPUT_FILE "${WORK}/stdout"
                ERROR_FILE "${WORK}/stderr"
                RESULT_VARIABLE status
                TIMEOUT 120)
file(WRITE "${WORK}/status" "${status}\n")

# --- Update the expected files, or compare with them ----------------------------------------------
if(UPDATE)
  file(READ "${WORK}/stdout" text)
  collapse_all("${text}" text)
  file(WRITE "${CASE}/expected.stdout" "${text}")
  file(READ "${WORK}/stderr" text)
  if(text STREQUAL "")
    file(REMOVE "${CASE}/expected.stderr")
  else()
    collapse_all("${text}" text)
    file(WRITE "${CASE}/expected.stderr" "${text}")
  endif()
  file(WRITE "${CASE}/expected.status" "${status}\n")
  if(EXISTS "${out}")
    file(READ "${out}" text)
    collapse_all("${text}" text)
    file(WRITE "${CASE}/expected.csf" "${text}")
    file(REMOVE "${CASE}/expected.nooutput")
  else()
    file(REMOVE "${CASE}/expected.csf")
    file(WRITE "${CASE}/expected.nooutput" "")
  endif()
  message(STATUS "Updated the expected files of ${CASE}: review them by eye before committing")
  return()
endif()

if(EXISTS "${CASE}/expected.stderr")
  compare_with_expected(stderr "${WORK}/stderr" "${CASE}/expected.stderr")
else()
  file(SIZE "${WORK}/stderr" stderr_size)
  if(NOT stderr_size EQUAL 0)
    file(READ "${WORK}/stderr" text)
    fail("standard error is not empty:\n${text}")
  endif()
endif()

compare_with_expected(stdout "${WORK}/stdout" "${CASE}/expected.stdout")
compare_with_expected(status "${WORK}/status" "${CASE}/expected.status")

list_scratch(entries_after)
set(expected_entries "${entries_before}")
if(EXISTS "${CASE}/expected.csf" AND EXISTS "${CASE}/expected.nooutput")
  fail("the case has both expected.csf and expected.nooutput")
elseif(EXISTS "${CASE}/expected.csf")
  file(SIZE "${CASE}/expected.csf" expected_size)
  if(NOT EXISTS "${out}")
    fail("no output file ${out}")
  elseif(expected_size EQUAL 0)
    file(SIZE "${out}" out_size)
    if(NOT out_size EQUAL 0)
      fail("the output file must be empty, it holds ${out_size} bytes")
      compare_with_expected(csf "${out}" "${CASE}/expected.csf")
    endif()
  else()
    compare_with_expected(csf "${out}" "${CASE}/expected.csf")
  endif()
  list(APPEND expected_entries output.csf)
  list(REMOVE_DUPLICATES expected_entries)
  list(SORT expected_entries)
elseif(EXISTS "${CASE}/expected.nooutput")
  if(EXISTS "${out}")
    fail("an output file ${out} was created")
  endif()
else()
  fail("the case has neither expected.csf nor expected.nooutput")
endif()
if(NOT "${entries_after}" STREQUAL "${expected_entries}")
  fail("the scratch folder holds [${entries_after}], expected [${expected_entries}]")
endif()

foreach(file hash_before IN ZIP_LISTS guarded hashes_before)
  if(NOT EXISTS "${file}")
    fail("input ${file} was removed")
  else()
    file(SHA256 "${file}" hash_after)
    if(NOT hash_after STREQUAL hash_before)
      fail("input ${file} was changed")
    endif()
  endif()
endforeach()

get_property(failures GLOBAL PROPERTY golden_failures)
if(failures)
  file(READ "${WORK}/stdout" text)
  file(READ "${WORK}/stderr" errors)
  message(NOTICE "Golden case ${CASE}, exit status ${status}:\n${failures}"
                 "Standard output was:\n${text}Standard error was:\n${errors}")
  message(FATAL_ERROR "Golden case ${CASE} failed")
endif()
