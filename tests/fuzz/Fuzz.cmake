# libFuzzer targets need clang; the main build may use g++. When clang++ with
# its fuzzer runtime is present, tests/fuzz is configured as a project of its
# own with clang++ (target "fuzzers"), and every tests/fuzz/fuzz_NAME.cpp gets
# a short bounded run in the test suite.
find_program(LEXMEND_CLANGXX NAMES clang++-14 clang++)
set(LEXMEND_FUZZ_OK FALSE)
if(LEXMEND_CLANGXX AND NOT LEXMEND_SANITIZE AND NOT LEXMEND_TSAN)
  set(probe ${CMAKE_BINARY_DIR}/fuzz-probe.cpp)
  file(WRITE ${probe} "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${LEXMEND_CLANGXX} -fsanitize=fuzzer ${probe} -o ${CMAKE_BINARY_DIR}/fuzz-probe
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(LEXMEND_FUZZ_OK TRUE)
  endif()
endif()

if(LEXMEND_FUZZ_OK)
  set(fuzz_bin ${CMAKE_BINARY_DIR}/fuzz)
  add_custom_target(fuzzers ALL
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR}/tests/fuzz -B ${fuzz_bin} -G Ninja
            -DCMAKE_CXX_COMPILER=${LEXMEND_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    COMMAND ${CMAKE_COMMAND} --build ${fuzz_bin}
    COMMENT "Building the fuzz targets with clang" VERBATIM)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
  foreach(src IN LISTS fuzz_sources)
    get_filename_component(name ${src} NAME_WE)
    set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
    set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
    file(MAKE_DIRECTORY ${work})
    set(args -max_total_time=10 -rss_limit_mb=2048 -timeout=10 ${work})
    if(IS_DIRECTORY ${corpus})
      list(APPEND args ${corpus})
    endif()
    add_test(NAME ${name} COMMAND ${fuzz_bin}/${name} ${args})
  endforeach()
else()
  message(STATUS "clang++ with libFuzzer not found: fuzz targets are not built")
endif()
