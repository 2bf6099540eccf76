# vornel-tool dump prints a document's every stored field; vornel-tool resave writes it in the
# form the new name's extension gives. A binary document taken to XML, back to binary and to
# XML again gives the same XML file and the same dump at every step, and so do its bundle and
# its template (it has one section).
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(source "${SOURCE_DIR}/tests/tool/lachrimae.btb")

execute_process(COMMAND "${TOOL}" dump "${source}" OUTPUT_VARIABLE first RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dump of the binary document: rc=${rc}")
endif()
foreach(expected "text \"Lachrimae\"" "pdf-rendition \"C:\\\\a.pdf\"" "text \"my tears\"" "lfFaceName \"Arial\"")
  string(FIND "${first}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the dump lacks ${expected}")
  endif()
endforeach()

set(previous "${source}")
foreach(next a.btxml b.btb c.btxml d.btz e.bttx)
  execute_process(COMMAND "${TOOL}" resave "${previous}" "${WORK_DIR}/${next}" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "resave to ${next}: rc=${rc} ${err}")
  endif()
  execute_process(COMMAND "${TOOL}" dump "${WORK_DIR}/${next}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT dump STREQUAL first)
    message(FATAL_ERROR "the dump of ${next} differs from the first (rc=${rc})")
  endif()
  set(previous "${WORK_DIR}/${next}")
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/a.btxml" "${WORK_DIR}/c.btxml" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the two XML files differ")
endif()

# A binary template name is written as an XML template.
execute_process(COMMAND "${TOOL}" resave "${source}" "${WORK_DIR}/f.btt" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK_DIR}/f.bttx" OR EXISTS "${WORK_DIR}/f.btt")
  message(FATAL_ERROR "resave to a .btt name: rc=${rc}")
endif()

# A name of no form a document is saved in is named in the refusal.
execute_process(COMMAND "${TOOL}" resave "${source}" "${WORK_DIR}/out.foo" ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR EXISTS "${WORK_DIR}/out.foo" OR NOT err STREQUAL
   "error: ${WORK_DIR}/out.foo:\nNot a recognized Vornel file type: a document is saved as .btxml, .btz, .btb, .bttx or .btt\n")
  message(FATAL_ERROR "resave to out.foo: rc=${rc} err='${err}'")
endif()

file(WRITE "${WORK_DIR}/notes.txt" "hello")
execute_process(COMMAND "${TOOL}" dump "${WORK_DIR}/notes.txt" ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err STREQUAL "${WORK_DIR}/notes.txt:\nNot a recognized Vornel file type\n")
  message(FATAL_ERROR "unknown kind: rc=${rc} err='${err}'")
endif()
execute_process(COMMAND "${TOOL}" dump "${WORK_DIR}/missing.btb" ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err STREQUAL "${WORK_DIR}/missing.btb:\nThis file does not exist.\n")
  message(FATAL_ERROR "missing file: rc=${rc} err='${err}'")
endif()

# Every refusal says why: a template and a bundle whose "sections" count more than they hold,
# and a ".btb" that cannot be read (here a folder).
file(READ "${WORK_DIR}/a.btxml" xml)
string(REPLACE "<sections count=\"1\"" "<sections count=\"1000000\"" xml "${xml}")
file(WRITE "${WORK_DIR}/short.bttx" "${xml}")
file(WRITE "${WORK_DIR}/short.btxml" "${xml}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf short.btz --format=zip short.btxml WORKING_DIRECTORY "${WORK_DIR}")
file(REMOVE "${WORK_DIR}/short.btxml")
foreach(name short.bttx short.btz)
  execute_process(COMMAND "${TOOL}" dump "${WORK_DIR}/${name}" ERROR_VARIABLE err OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 1 OR NOT err STREQUAL "Unable to parse this XML file!\n${WORK_DIR}/${name}:\n<sections> counts 1000000 <section> but holds 1.\n")
    message(FATAL_ERROR "${name}: rc=${rc} err='${err}'")
  endif()
endforeach()
file(MAKE_DIRECTORY "${WORK_DIR}/folder.btb")
execute_process(COMMAND "${TOOL}" dump "${WORK_DIR}/folder.btb" ERROR_VARIABLE err OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err STREQUAL "Unable to open ${WORK_DIR}/folder.btb:\nIs a directory\n")
  message(FATAL_ERROR "unreadable binary document: rc=${rc} err='${err}'")
endif()
