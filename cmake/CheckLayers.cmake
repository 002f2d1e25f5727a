# Fails when an include runs up the layers. Run by CTest:
#   cmake -DSOURCE_DIR=<repo>/src -P CheckLayers.cmake
#
# Each rule names a folder below src and the folders its files may include
# from (includes are written from src, "base/TextUtils.h"). A folder's own
# rule wins over its parent's: store/engine is stricter than store.
# <sqlite3.h> belongs to the table engine alone.

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed_base         base)
set(allowed_imaging      base imaging)
set(allowed_store_engine base store/engine)
set(allowed_store        base imaging store)
set(layers store/engine base imaging store)   # most specific first

set(violations "")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
foreach(file IN LISTS files)
    set(layer "")
    foreach(candidate IN LISTS layers)
        string(FIND "${file}" "${candidate}/" at)
        if(at EQUAL 0)
            set(layer ${candidate})
            break()
        endif()
    endforeach()

    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        if(line MATCHES "<sqlite3\\.h>" AND NOT file MATCHES "^store/engine/")
            list(APPEND violations "${file}: ${line} (only the table engine knows SQLite)")
        endif()
        if(layer STREQUAL "" OR NOT line MATCHES "\"([^\"]+)\"")
            continue()
        endif()
        set(target ${CMAKE_MATCH_1})
        if(NOT target MATCHES "/")
            continue()   # a header beside the file, or a generated one
        endif()
        string(REPLACE "/" "_" key ${layer})
        set(ok FALSE)
        foreach(prefix IN LISTS allowed_${key})
            string(FIND "${target}" "${prefix}/" at)
            if(at EQUAL 0)
                set(ok TRUE)
            endif()
        endforeach()
        if(NOT ok)
            string(REPLACE ";" ", " allowed "${allowed_${key}}")
            list(APPEND violations "${file}: ${line} (${layer} may include only ${allowed})")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Includes that run up the layers:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "Layers kept in ${count} files")
