# The main dictionaries, compiled by our own dictionary compiler and placed
# beside the lexmend program (the first dictionary folder): American.zvm from
# Debian's wamerican, Programming.zvm from our own word list, and one per
# other language whose Debian word list is installed. Each is its own build
# step, so they compile in parallel with each other and with the rest.

# lexmend_dictionary(NAME LANGUAGE TITLE CODEPAGE WORDLIST): NAME.zvm.
function(lexmend_dictionary name language title codepage wordlist)
  set(out ${LEXMEND_OUT}/${name}.zvm)
  add_custom_command(OUTPUT ${out}
    COMMAND $<TARGET_FILE:lexmend_cli> dict compile --language ${language} --title ${title}
            --codepage ${codepage} -o ${out} ${wordlist}
    DEPENDS lexmend_cli ${wordlist}
    COMMENT "Compiling ${name}.zvm from ${wordlist}"
    VERBATIM)
  string(TOLOWER ${name} target)
  add_custom_target(${target}_dictionary ALL DEPENDS ${out})
  include(GNUInstallDirs)
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_LIBDIR}/lexmend OPTIONAL)
endfunction()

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

# Words programmers write in prose that no English dictionary holds; the code
# profile adds it to the main dictionaries.
lexmend_dictionary(Programming 1033 "Programming" 1252
                   ${CMAKE_CURRENT_SOURCE_DIR}/dictionaries/words/programming.txt)

# Other languages: file name, language id, title, code page, Debian word list
# (package in the comment).
set(LEXMEND_LANGUAGES
  "British|2057|British English|1252|british-english"          # wbritish
  "French|1036|French|1252|french"                             # wfrench
  "German|1031|German|1252|ngerman"                            # wngerman
  "SwissGerman|2055|Swiss German|1252|swiss"                   # wswiss
  "Spanish|1034|Spanish|1252|spanish"                          # wspanish
  "Italian|1040|Italian|1252|italian"                          # witalian
  "Portuguese|2070|Portuguese|1252|portuguese"                 # wportuguese
  "Dutch|1043|Dutch|1252|dutch"                                # wdutch
  "Danish|1030|Danish|1252|danish"                             # wdanish
  "Swedish|1053|Swedish|1252|swedish"                          # wswedish
  "Catalan|1027|Catalan|1252|catalan")                         # wcatalan
set(LEXMEND_WORDLIST_DIR /usr/share/dict CACHE PATH "Folder of the Debian word lists")
foreach(entry IN LISTS LEXMEND_LANGUAGES)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 language)
  list(GET fields 2 title)
  list(GET fields 3 codepage)
  list(GET fields 4 list)
  if(EXISTS ${LEXMEND_WORDLIST_DIR}/${list})
    lexmend_dictionary(${name} ${language} "${title}" ${codepage} ${LEXMEND_WORDLIST_DIR}/${list})
  endif()
endforeach()
