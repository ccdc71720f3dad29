# Compiles a test program against the package's units and runs it
# under the script driver; its output must match the expected lines.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FPC} -O1 -Sew -vw -Fu${UNITS} -FE${WORK} -FU${WORK} ${SOURCE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fpc failed:\n${out}${err}")
endif()
set(ENV{LEXMEND_UI} "script:${SCRIPT}")
set(ENV{LEXMEND_REGISTRY_DIR} ${WORK}/registry)
file(REMOVE_RECURSE ${WORK}/registry)
file(MAKE_DIRECTORY ${WORK}/registry)
file(COPY ${DICTIONARY} DESTINATION ${WORK})
get_filename_component(library_dir ${LIBRARY} DIRECTORY)
get_filename_component(old_dir ${OLD_LIBRARY} DIRECTORY)
get_filename_component(program ${SOURCE} NAME_WE)
execute_process(COMMAND ${WORK}/${program} ${library_dir} ${old_dir}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 90)
file(READ ${EXPECTED} expected)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "${program} exited with ${rc}; it printed:\n${out}${err}\nexpected:\n${expected}")
endif()
