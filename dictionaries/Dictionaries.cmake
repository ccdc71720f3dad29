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

# American.rank: how common each word is (the smallest of Debian's graded
# American word lists that holds it), beside American.zvm.
set(LEXMEND_RANK_LISTS)
foreach(size -small "" -large -huge -insane)
  list(APPEND LEXMEND_RANK_LISTS /usr/share/dict/american-english${size})
endforeach()
if(EXISTS /usr/share/dict/american-english)
  set(LEXMEND_AMERICAN_RANK ${LEXMEND_OUT}/American.rank)
  add_custom_command(OUTPUT ${LEXMEND_AMERICAN_RANK}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/dictionaries/MakeRankFile.sh ${LEXMEND_AMERICAN_RANK}
            ${LEXMEND_RANK_LISTS}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dictionaries/MakeRankFile.sh
    COMMENT "Writing American.rank from the graded American word lists"
    VERBATIM)
  add_custom_target(american_rank_dictionary ALL DEPENDS ${LEXMEND_AMERICAN_RANK})
endif()
