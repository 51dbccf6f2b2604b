# The layers of the tree, checked on the sources: the engine and the program include no Qt and
# of the platform layer only its public headers (the engine only through the window sink); the
# program's tests reach the platform through its test seams, not its private headers.
#
#   cmake -DSOURCE_DIR=<source root> -P check_layers.cmake

set(public_platform "atomic_file.h|owl.h|picture_file.h|test_seams.h|win_api.h")
set(failures "")

function(check_folder folder allow_qt allow_platform)
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS lines)
            set(wrong "")
            if(NOT allow_qt AND line MATCHES "#[ \t]*include[ \t]*[<\"]Q")
                set(wrong "includes Qt")
            elseif(line MATCHES "#[ \t]*include[ \t]*[<\"]platform/([^>\"]+)[>\"]")
                set(header ${CMAKE_MATCH_1})
                if(NOT header MATCHES "^(${public_platform})$")
                    set(wrong "includes a private platform header")
                elseif(NOT allow_platform)
                    set(wrong "includes the platform layer")
                endif()
            endif()
            if(wrong)
                string(STRIP "${line}" line)
                list(APPEND failures "${source} ${wrong}: ${line}")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_folder(ui FALSE TRUE)
check_folder(tests/ui TRUE TRUE)
check_folder(engine FALSE FALSE)
# The renderer's window sink draws with the platform's calls: the one file of the engine that may.
list(FILTER failures EXCLUDE REGEX "^engine/window_sink.h includes the platform layer")

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "The layers are crossed:\n  ${text}")
endif()
message(STATUS "The layers hold.")
