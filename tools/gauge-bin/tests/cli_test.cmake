# Drives the gauge-bin program: pack, unpack, and its refusals.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ini "[PFD]\r\nAttitudeShape=ROUND\r\nLabel=Alt_ft\r\n")
file(WRITE ${WORK_DIR}/in.ini "${ini}")

function(run expected_rc)
  execute_process(COMMAND ${GAUGE_BIN} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "gauge-bin ${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  set(last_out "${out}" PARENT_SCOPE)
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

run(0 --help)
if(NOT last_out MATCHES "pack" OR NOT last_out MATCHES "unpack")
  message(FATAL_ERROR "--help does not describe the commands:\n${last_out}")
endif()
run(2)
run(2 squash ${WORK_DIR}/in.ini ${WORK_DIR}/out.bin)

run(0 pack ${WORK_DIR}/in.ini ${WORK_DIR}/Isis.bin)
file(SIZE ${WORK_DIR}/Isis.bin size)
string(LENGTH "${ini}" ini_length)
math(EXPR expected_size "${ini_length} + 2")
if(NOT size EQUAL expected_size)
  message(FATAL_ERROR "data file is ${size} bytes, expected ${expected_size}")
endif()
file(READ ${WORK_DIR}/Isis.bin scrambled)
if(scrambled MATCHES "AttitudeShape")
  message(FATAL_ERROR "data file holds plain text")
endif()

run(0 unpack ${WORK_DIR}/Isis.bin ${WORK_DIR}/back.ini)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/in.ini ${WORK_DIR}/back.ini
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "unpacked text differs from the packed one")
endif()

# A text file is no data file: its check byte does not match.
run(1 unpack ${WORK_DIR}/in.ini ${WORK_DIR}/bad.ini)
if(NOT last_err MATCHES "check byte")
  message(FATAL_ERROR "no reason given:\n${last_err}")
endif()
run(1 pack ${WORK_DIR}/missing.ini ${WORK_DIR}/x.bin)

# Bad inputs and outputs: each refused with its reason and exit status 1,
# nothing read beyond what a data file can hold, nothing written through a
# link or over a file without --force.
file(MAKE_DIRECTORY ${WORK_DIR}/dir)
file(WRITE ${WORK_DIR}/victim.txt "precious")
string(REPEAT "x" 40959 long_text)
file(WRITE ${WORK_DIR}/long.ini "${long_text}")
file(WRITE ${WORK_DIR}/one.bin "x")
file(WRITE ${WORK_DIR}/taken.bin "old")
file(CREATE_LINK ${WORK_DIR}/victim.txt ${WORK_DIR}/link.bin SYMBOLIC)
file(CREATE_LINK ${WORK_DIR}/nowhere.txt ${WORK_DIR}/dangling.bin SYMBOLIC)
set(bad_cases
  # exit status | expected on standard error | the words
  "1|is a directory|unpack|${WORK_DIR}/dir|${WORK_DIR}/a.ini"
  "1|is a directory|pack|${WORK_DIR}/dir|${WORK_DIR}/a.bin"
  "1|longer than the gauge reads|unpack|/dev/zero|${WORK_DIR}/a.ini"
  "1|longer than 40958 bytes|pack|/dev/zero|${WORK_DIR}/a.bin"
  "1|longer than 40958 bytes|pack|${WORK_DIR}/long.ini|${WORK_DIR}/a.bin"
  "1|needs at least 2|unpack|${WORK_DIR}/one.bin|${WORK_DIR}/a.ini"
  "1|cannot read|unpack|${WORK_DIR}/missing.bin|${WORK_DIR}/a.ini"
  "1|taken.bin exists. --force replaces it|pack|${WORK_DIR}/in.ini|${WORK_DIR}/taken.bin"
  "1|link.bin exists. --force replaces it|pack|${WORK_DIR}/in.ini|${WORK_DIR}/link.bin"
  "1|dangling.bin exists. --force replaces it|pack|${WORK_DIR}/in.ini|${WORK_DIR}/dangling.bin"
  "1|is a directory|--force|pack|${WORK_DIR}/in.ini|${WORK_DIR}/dir"
  "1|cannot write|pack|${WORK_DIR}/in.ini|${WORK_DIR}/nodir/a.bin"
  "2|usage|--force|pack|${WORK_DIR}/in.ini"
  "2|usage|pack|${WORK_DIR}/in.ini|${WORK_DIR}/a.bin|${WORK_DIR}/b.bin"
)
foreach(case IN LISTS bad_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields expected_rc says)
  run(${expected_rc} ${fields})
  if(NOT last_err MATCHES "${says}")
    message(FATAL_ERROR "gauge-bin ${fields}: expected '${says}' on standard error:\n${last_err}")
  endif()
endforeach()
foreach(untouched IN ITEMS a.ini a.bin nowhere.txt)
  if(EXISTS ${WORK_DIR}/${untouched})
    message(FATAL_ERROR "a refused run wrote ${untouched}")
  endif()
endforeach()
file(READ ${WORK_DIR}/taken.bin taken)
file(READ ${WORK_DIR}/victim.txt victim)
if(NOT taken STREQUAL "old" OR NOT victim STREQUAL "precious")
  message(FATAL_ERROR "a refused run changed an existing file: '${taken}', '${victim}'")
endif()

# With --force the output is replaced as a name: a symbolic link there is
# replaced by the file, what it pointed to is left alone.
foreach(name IN ITEMS taken.bin link.bin dangling.bin)
  run(0 --force pack ${WORK_DIR}/in.ini ${WORK_DIR}/${name})
  if(IS_SYMLINK ${WORK_DIR}/${name})
    message(FATAL_ERROR "--force wrote through the link ${name}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${name} ${WORK_DIR}/Isis.bin
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "--force did not write ${name}")
  endif()
endforeach()
file(READ ${WORK_DIR}/victim.txt victim)
if(NOT victim STREQUAL "precious" OR EXISTS ${WORK_DIR}/nowhere.txt)
  message(FATAL_ERROR "--force wrote through a link: '${victim}'")
endif()
file(GLOB leftovers ${WORK_DIR}/*.gauge-bin-*)
if(leftovers)
  message(FATAL_ERROR "temporary files left: ${leftovers}")
endif()
run(0 unpack --force ${WORK_DIR}/Isis.bin ${WORK_DIR}/back.ini)
