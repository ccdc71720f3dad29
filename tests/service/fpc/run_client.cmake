# Compiles the Pascal client with fpc and runs it under the script driver;
# its output must match the expected lines exactly.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FPC} -O1 -FE${WORK} -FU${WORK} ${SOURCE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fpc failed:\n${out}${err}")
endif()
set(ENV{LEXMEND_UI} "script:${SCRIPT}")
set(ENV{LEXMEND_REGISTRY_DIR} ${WORK}/registry)
file(REMOVE_RECURSE ${WORK}/registry)
file(MAKE_DIRECTORY ${WORK}/registry)
# The program's folder is the first dictionary folder.
file(COPY ${DICTIONARY} DESTINATION ${WORK})
execute_process(COMMAND ${WORK}/lexmend_client ${LIBRARY}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${EXPECTED} expected)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "the client exited with ${rc}; it printed:\n${out}${err}\nexpected:\n${expected}")
endif()
