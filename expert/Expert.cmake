# Embeds the expert's glyphs (expert/resources) into each expert package.
# Included from the top-level CMakeLists.txt after the expert targets.
foreach(gen D4 D5 D6 D7 D9)
  if(TARGET lexmendExpert${gen})
    lexmend_embed(lexmendExpert${gen} expert${gen} expert/resources)
    target_compile_definitions(lexmendExpert${gen} PRIVATE LEXMEND_EXPERT_EMBEDDED=1)
  endif()
endforeach()

# The IDE host's model lives in host/ide, beside the program's commands.
file(GLOB LEXMEND_HOST_IDE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/ide/*.cpp)
target_sources(lexmend_cli PRIVATE ${LEXMEND_HOST_IDE_SOURCES})
target_compile_definitions(lexmend_cli PRIVATE LEXMEND_HOST_IDE_SOURCES=1)
