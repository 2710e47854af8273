# The test build: AddressSanitizer and UndefinedBehaviorSanitizer on everything, with the standard
# library's bounds checks (_GLIBCXX_ASSERTIONS: an index past the end of a string or vector, which
# the sanitizers miss where it reads the terminator of a string, ends the test), optimised a
# little (-O1) and with line tables only, which is all a sanitizer report needs. With QUOR_FUZZ
# the library also carries libFuzzer's coverage (QuorLibrary.cmake), so that one compilation
# serves the tests and the fuzz targets.
if(NOT QUOR_SANITIZE)
    if(QUOR_FUZZ)
        message(FATAL_ERROR "QUOR_FUZZ needs QUOR_SANITIZE=ON")
    endif()
    return()
endif()

set(QUOR_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize-recover=undefined,float-cast-overflow)
add_compile_options(${QUOR_SANITIZER_FLAGS} -fno-omit-frame-pointer -O1)
add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_link_options(${QUOR_SANITIZER_FLAGS})

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-gline-tables-only
        # Reports of third-party headers that must not stop a run (see the list).
        "-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/sanitizer_ignorelist.txt")
else()
    add_compile_options(-g1)
endif()

if(QUOR_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUOR_FUZZ needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
