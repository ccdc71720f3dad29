# lexmend_embed(TARGET MODULE DIR): embeds every file of DIR into TARGET as a
# named raw-data resource. The resource name is the file name, with a trailing
# ".rules", ".res" or ".bin" removed ("PARSE_PAS.rules" -> "PARSE_PAS",
# "skin.ini" -> "skin.ini"). The generated source registers the resources with
# the platform's resource table at load time and defines the anchor function
# lexmend_resources_MODULE(), which code of a static library calls so that
# the linker keeps the resources.
set(LEXMEND_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedScript.cmake)

function(lexmend_embed target module dir)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*)
  set(out ${CMAKE_BINARY_DIR}/generated/${module}_resources.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${module} -DOUT=${out} "-DFILES=${files}"
            -P ${LEXMEND_EMBED_SCRIPT}
    DEPENDS ${files} ${LEXMEND_EMBED_SCRIPT}
    COMMENT "Embedding ${module} resources" VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
