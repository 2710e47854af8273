# The whole system is one shared library. Every source folder is globbed, so adding a file
# to a module needs no change here; every folder that holds a header is an include folder,
# so sources include their peers by file name.

set(QUOR_SOURCE_ROOTS quor_lib attitude session)
if(NOT QUOR_USE_CSPICE)
    list(APPEND QUOR_SOURCE_ROOTS spice)
endif()

set(QUOR_SOURCES)
set(QUOR_INCLUDE_DIRS)
foreach(root IN LISTS QUOR_SOURCE_ROOTS)
    file(GLOB_RECURSE root_sources CONFIGURE_DEPENDS
         "${PROJECT_SOURCE_DIR}/${root}/*.cpp" "${PROJECT_SOURCE_DIR}/${root}/*.c")
    file(GLOB_RECURSE root_headers CONFIGURE_DEPENDS
         "${PROJECT_SOURCE_DIR}/${root}/*.h" "${PROJECT_SOURCE_DIR}/${root}/*.hpp")
    list(APPEND QUOR_SOURCES ${root_sources})
    foreach(header IN LISTS root_headers)
        get_filename_component(header_dir "${header}" DIRECTORY)
        list(APPEND QUOR_INCLUDE_DIRS "${header_dir}")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES QUOR_INCLUDE_DIRS)

add_library(quor SHARED ${QUOR_SOURCES})
quor_unity_batches(quor 16)
# The standard and third-party headers most sources read, parsed once for the whole library.
target_precompile_headers(quor PRIVATE <algorithm> <cmath> <cstdio> <cstring> <filesystem> <fstream> <functional>
                          <iostream> <map> <memory> <sstream> <string> <unordered_map> <vector>
                          <fmt/format.h> <nlohmann/json.hpp> <rapidjson/document.h> <rapidxml.hpp>)
if(QUOR_FUZZ)
    target_compile_options(quor PRIVATE -fsanitize=fuzzer-no-link)
endif()
# Hooks that only tests use (the engine allocator's failure hook): compiled into the test build
# alone, so that no host of a release build can trip them. Public, so that the tests see which
# build they run on.
if(QUOR_TEST_HOOKS)
    target_compile_definitions(quor PUBLIC QUOR_TEST_HOOKS)
endif()
# No caller replaces the library's own functions, so the compiler may call and inline them
# directly instead of through the symbol table.
target_compile_options(quor PRIVATE -fno-semantic-interposition)
# A program that links the target gets the include folders and the language level that the
# headers need.
target_include_directories(quor PUBLIC ${QUOR_INCLUDE_DIRS} ${RAPIDJSON_INCLUDE_DIR} ${RAPIDXML_INCLUDE_DIR})
target_compile_features(quor PUBLIC cxx_std_17)
target_link_libraries(quor PUBLIC fmt::fmt nlohmann_json::nlohmann_json SQLite::SQLite3 ${CMAKE_DL_LIBS} m)

if(QUOR_USE_CSPICE)
    # A real toolkit: its headers (SpiceUsr.h) and its library (cspice.a or libcspice.so).
    find_path(CSPICE_INCLUDE_DIR SpiceUsr.h PATH_SUFFIXES cspice REQUIRED)
    find_library(CSPICE_LIBRARY NAMES cspice REQUIRED)
    target_include_directories(quor PUBLIC ${CSPICE_INCLUDE_DIR})
    target_link_libraries(quor PUBLIC ${CSPICE_LIBRARY})
endif()

# A Release build also optimises across the library's files (link-time optimisation): the
# executor's step calls across many small modules.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT QUOR_FUZZ)
    include(CheckIPOSupported)
    check_ipo_supported(RESULT QUOR_IPO_SUPPORTED LANGUAGES C CXX)
    if(QUOR_IPO_SUPPORTED)
        set_property(TARGET quor PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
    endif()
endif()
