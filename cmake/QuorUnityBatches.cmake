# quor_unity_batches(<target> <batch size>)
# Compiles the target's sources in unity batches (QUOR_UNITY_BUILD): each batch holds up to
# <batch size> files of one folder, in name order. A file's file-local names (static functions,
# anonymous-namespace names, file-scope constants) need only differ from those of the other
# files of its folder; sources marked SKIP_UNITY_BUILD_INCLUSION are compiled alone.
function(quor_unity_batches target batch_size)
    if(NOT QUOR_UNITY_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(folder_keys)
    foreach(source IN LISTS sources)
        get_filename_component(folder "${source}" DIRECTORY)
        string(MAKE_C_IDENTIFIER "${target}_${folder}" key)
        list(APPEND folder_keys ${key})
        list(APPEND ${key}_sources "${source}")
    endforeach()
    list(REMOVE_DUPLICATES folder_keys)
    foreach(key IN LISTS folder_keys)
        list(SORT ${key}_sources)
        set(position 0)
        foreach(source IN LISTS ${key}_sources)
            math(EXPR batch "${position} / ${batch_size}")
            set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${key}_${batch}")
            math(EXPR position "${position} + 1")
        endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # GCC takes the sources of a batch for headers and warns when a class of one of them has a
    # field of an anonymous-namespace type of the same file, which is sound in a source file.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
