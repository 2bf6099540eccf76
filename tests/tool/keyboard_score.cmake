# A lute piece written out under "Tablature + grand staff" (the staves the preset list makes,
# put into the imported document's definition as the Staves page stores them), in four sharps:
# the figures of the left hand by the first notes of its systems keep clear of the clef and the
# key signature, where a stem or a rest over the head sends them beside it.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(bar "b\n2   c&1\nx  a&2\nx  c&4\nx  d&1\nx a&3\nx c&1\nx d&2\nx a\n")
set(tab "{Figures}\n\nC\n")
foreach(i RANGE 5)
  string(APPEND tab "${bar}")
endforeach()
string(APPEND tab "B\ne\n")
file(WRITE "${WORK_DIR}/figures.tab" "${tab}")

execute_process(COMMAND "${TOOL}" import "${WORK_DIR}/figures.tab" "${WORK_DIR}/figures.btxml"
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "import: rc=${rc} err='${err}'")
endif()
execute_process(COMMAND "${TOOL}" props "${WORK_DIR}/figures.btxml" --set 32=Sharp --set 33=4
                        --out "${WORK_DIR}/sharps.btxml"
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "props: rc=${rc} err='${err}'")
endif()

function(stave out type clef space voices)
  set(${out} "<clef type=\"${type}\" clef-id=\"${clef}\" lines=\"5\" space-below=\"${space}\" enabled-voices=\"${voices}\"><max-moves cx=\"0\" cy=\"0\"/><styles old-style=\"1\" square-notes=\"0\"/><options stem-direction=\"0\" hide-metaevents=\"0\" hide-flags=\"0\" linked-flags=\"1\"/></clef>" PARENT_SCOPE)
endfunction()
stave(tablature 1 0 1 2)
stave(treble 0 1 3 0)
stave(bass 0 2 1 1)
file(READ "${WORK_DIR}/sharps.btxml" doc)
string(REGEX REPLACE "<clefs count=\"1\">.*</clefs>" "<clefs count=\"3\">${tablature}${treble}${bass}</clefs>" doc
       "${doc}")
if(NOT doc MATCHES "clefs count=\"3\"")
  message(FATAL_ERROR "the definition's staves were not found")
endif()
file(WRITE "${WORK_DIR}/keyboard.btxml" "${doc}")

execute_process(COMMAND "${TOOL}" render "${WORK_DIR}/keyboard.btxml" --collisions
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "[0-9]+ collisions?\n$"
   OR out MATCHES "fingering[^\n]*/ (key signature|clef)" OR out MATCHES "(key signature|clef)[^\n]*/ fingering")
  message(FATAL_ERROR "rc=${rc} out='${out}' err='${err}'")
endif()
# The staves were drawn: the notation face is taken for each of them, not only for the tablature's
# page furniture as a page of tablature alone takes it.
execute_process(COMMAND "${TOOL}" render "${WORK_DIR}/keyboard.btxml" "${WORK_DIR}/keyboard.log" --pages 1-1
                ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ "${WORK_DIR}/keyboard.log" log)
string(REGEX MATCHALL "SelectFont \"VornelNotation\"" notation "${log}")
list(LENGTH notation count)
if(NOT rc EQUAL 0 OR count LESS 12)
  message(FATAL_ERROR "page 1: rc=${rc} notation face taken ${count} times err='${err}'")
endif()
