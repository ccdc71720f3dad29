# American.zvm, compiled by our own dictionary compiler from Debian's wamerican
# word list and placed beside the lexmend program (the first dictionary folder).
if(EXISTS ${LEXMEND_WORDLIST})
  set(LEXMEND_AMERICAN_ZVM ${LEXMEND_OUT}/American.zvm)
  add_custom_command(OUTPUT ${LEXMEND_AMERICAN_ZVM}
    COMMAND $<TARGET_FILE:lexmend_cli> dict compile --language 1033 --title "American English"
            -o ${LEXMEND_AMERICAN_ZVM} ${LEXMEND_WORDLIST}
    DEPENDS lexmend_cli ${LEXMEND_WORDLIST}
    COMMENT "Compiling American.zvm from ${LEXMEND_WORDLIST}"
    VERBATIM)
  add_custom_target(american_dictionary ALL DEPENDS ${LEXMEND_AMERICAN_ZVM})
else()
  message(WARNING "${LEXMEND_WORDLIST} not found (Debian package wamerican): "
                  "American.zvm is not built")
endif()
