# The layers of the tree, checked on the sources' includes:
# - the engine includes no Qt and nothing of the platform layer; the program and its tests of the
#   platform layer only its public headers, the program no Qt;
# - inside the platform layer the arrows run class_library/ -> windows/ -> drawing/, resources/;
#   drawing/, resources/, help/ and picture/ use the public headers other than the class
#   library's (owl.h) and their own folder, and the public headers use only each other;
# - vortilux-render uses Qt Core alone, and of the platform layer only picture_file.h and
#   atomic_file.h.
# An include that climbs with "../" goes around all of this and is refused everywhere.
#
#   cmake -DSOURCE_DIR=<source root> -DQT_CORE_DIR=<Qt Core's header folder> -P check_layers.cmake

if(NOT IS_DIRECTORY "${QT_CORE_DIR}")
    message(FATAL_ERROR "QT_CORE_DIR must name the folder of Qt Core's headers.")
endif()

set(public_platform "atomic_file.h|owl.h|picture_file.h|test_seams.h|win_api.h")
# The public headers a folder below the class library may use.
set(lower_public "atomic_file.h|picture_file.h|test_seams.h|win_api.h")
set(failures "")

# Whether an include of Qt's names a header of Qt Core: QtCore/X, or a class header found in Qt
# Core's folder.
function(is_qt_core header result)
    if(header MATCHES "^QtCore/")
        set(${result} TRUE PARENT_SCOPE)
    elseif(NOT header MATCHES "/" AND EXISTS "${QT_CORE_DIR}/${header}")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Checks the sources' includes. qt is NONE, CORE or ANY; allowed is a pattern of the paths below
# platform/ that the sources may include (empty: none), and may says the same in words.
function(check_sources qt allowed may)
    foreach(source IN LISTS ARGN)
        file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS lines)
            set(wrong "")
            if(line MATCHES "#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\./")
                set(wrong "no include by a path that climbs")
            elseif(line MATCHES "#[ \t]*include[ \t]*[<\"](Q[^>\"]*)[>\"]")
                set(header ${CMAKE_MATCH_1})
                if(qt STREQUAL "NONE")
                    set(wrong "no Qt here")
                elseif(qt STREQUAL "CORE")
                    is_qt_core(${header} core)
                    if(NOT core)
                        set(wrong "of Qt only Qt Core")
                    endif()
                endif()
            elseif(line MATCHES "#[ \t]*include[ \t]*[<\"]platform/([^>\"]+)[>\"]")
                set(header ${CMAKE_MATCH_1})
                if(allowed STREQUAL "" OR NOT header MATCHES "^(${allowed})$")
                    set(wrong "${may}")
                endif()
            endif()
            if(wrong)
                string(STRIP "${line}" line)
                list(APPEND failures "${source}: ${line} (${wrong})")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The same for every source below a folder.
function(check_folder folder qt allowed may)
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    check_sources(${qt} "${allowed}" "${may}" ${sources})
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_folder(engine NONE "" "nothing of the platform layer")
check_folder(ui NONE "${public_platform}" "of the platform layer only the public headers")
check_folder(tests/ui ANY "${public_platform}" "of the platform layer only the public headers")
check_folder(tools/render CORE "atomic_file.h|picture_file.h"
    "of the platform layer only picture_file.h and atomic_file.h")

file(GLOB public_headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/platform/*.h)
check_sources(NONE "${public_platform}" "of the platform layer only the public headers"
    ${public_headers})
check_folder(platform/class_library ANY "${public_platform}|windows/[^/]+"
    "of the platform layer only the public headers and windows/")
check_folder(platform/windows ANY "${public_platform}|(windows|drawing|resources)/[^/]+"
    "of the platform layer only the public headers, windows/, drawing/ and resources/")
foreach(folder drawing resources help)
    check_folder(platform/${folder} ANY "${lower_public}|${folder}/[^/]+"
        "of the platform layer only the public headers but owl.h, and ${folder}/")
endforeach()
check_folder(platform/picture CORE "${lower_public}|picture/[^/]+"
    "of the platform layer only the public headers but owl.h, and picture/")

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "The layers are crossed:\n  ${text}")
endif()
message(STATUS "The layers hold.")
