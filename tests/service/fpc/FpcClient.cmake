# The Free Pascal client proves the binary contract against a caller in
# another language (needs fpc, Debian's fp-compiler).
if(LEXMEND_SANITIZE OR LEXMEND_TSAN)
  # A sanitized library cannot be loaded into a program built without it.
  return()
endif()
find_program(LEXMEND_FPC fpc)
if(NOT LEXMEND_FPC)
  message(STATUS "fpc not found: the Free Pascal client test is skipped")
  return()
endif()
set(fpc_dir ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME service_fpc_client
  COMMAND ${CMAKE_COMMAND} -DFPC=${LEXMEND_FPC} -DSOURCE=${fpc_dir}/lexmend_client.pas
          -DSCRIPT=${fpc_dir}/client.ui -DEXPECTED=${fpc_dir}/expected.txt
          -DLIBRARY=$<TARGET_FILE:lexmend_service> -DDICTIONARY=${LEXMEND_OUT}/American.zvm
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/fpc-client
          -P ${fpc_dir}/run_client.cmake)
set_tests_properties(service_fpc_client PROPERTIES TIMEOUT 120)
lexmend_test_environment(service_fpc_client)
