cmake_minimum_required(VERSION 3.22)
# Fails when a file of a layer includes a header of a layer above it. Run as
#   cmake -DSOURCE_DIR=<repo>/src -P check_layers.cmake
# at configure time and as the test "layering", so a new include is caught by the next build.
# Each layer names the layers it may include, its own among them.
set(allowed_core   core)
set(allowed_files  core files)
set(allowed_render core render)
set(allowed_cli    core files render cli)
set(allowed_ui     core files render ui)
set(allowed_app    core files render ui app)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers.cmake: SOURCE_DIR is not set")
endif()

set(violations "")
foreach(layer core files render cli ui app)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" target "${line}")
            if(NOT target IN_LIST allowed_${layer})
                file(RELATIVE_PATH shown "${SOURCE_DIR}/.." "${source}")
                string(STRIP "${line}" line)
                list(APPEND violations "  ${shown}: ${line} (${layer} may include ${allowed_${layer}})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n" text)
    message(FATAL_ERROR "A lower layer includes a higher one:\n${text}")
endif()
