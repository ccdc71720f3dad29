# Compiles the Lazarus package with lazbuild against a private copy of the
# installed Lazarus tree and a private configuration, so that nothing of
# the system's Lazarus changes. Fails (never skips) when Lazarus is missing.
set(packages "lazarus-ide-gtk2 lcl-gtk2 lcl-units lazarus-src lcl-utils")
find_program(LAZBUILD lazbuild)
file(GLOB lazarus_trees /usr/lib/lazarus/[0-9]*)
list(LENGTH lazarus_trees tree_count)
if(NOT LAZBUILD OR tree_count EQUAL 0)
  message(FATAL_ERROR "lazbuild or the Lazarus tree is missing: install ${packages} (scripts/setup --tests)")
endif()
list(GET lazarus_trees 0 tree)
if(NOT EXISTS ${tree}/lcl/units/${UNITS_TRIPLET}/forms.ppu)
  message(FATAL_ERROR "the LCL units are missing in ${tree}: install ${packages} (scripts/setup --tests)")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config ${WORK}/tmp)
execute_process(COMMAND cp -a ${tree} ${WORK}/lazarus RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not copy ${tree} to ${WORK}")
endif()
# The tree's own link into the alternatives system would lead back to it.
file(REMOVE ${WORK}/lazarus/lazarus)
execute_process(COMMAND cp -a ${PACKAGE} ${WORK}/package)
file(WRITE ${WORK}/config/environmentoptions.xml
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<CONFIG>
  <EnvironmentOptions>
    <LazarusDirectory Value=\"${WORK}/lazarus/\"/>
    <CompilerFilename Value=\"${FPC}\"/>
    <MakeFilename Value=\"/usr/bin/make\"/>
    <TestBuildDirectory Value=\"${WORK}/tmp/\"/>
  </EnvironmentOptions>
</CONFIG>
")
execute_process(COMMAND ${LAZBUILD} --pcp=${WORK}/config --lazarusdir=${WORK}/lazarus
                        ${WORK}/package/lexmend_lazarus.lpk
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 280)
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "[^\n]*(Error|Fatal)[^\n]*" errors "${out}${err}")
  string(REPLACE ";" "\n" errors "${errors}")
  message(FATAL_ERROR "lazbuild failed (${rc}):\n${errors}")
endif()
string(REGEX MATCHALL "[^\n]*/package/[^\n]*(Warning|Error)[^\n]*" warnings "${out}")
if(warnings)
  string(REPLACE ";" "\n" warnings "${warnings}")
  message(FATAL_ERROR "the package compiles with warnings:\n${warnings}")
endif()
file(REMOVE_RECURSE ${WORK}/lazarus)
