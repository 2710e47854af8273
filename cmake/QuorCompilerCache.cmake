# ccache speeds up rebuilds when it is installed. Precompiled headers are cached only with the
# sloppiness below (the compiler's own checks of a precompiled header cover what it skips).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(quor_ccache_launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        "${CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER ${quor_ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${quor_ccache_launcher})
endif()
