cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix and checks that the program, its
# icon and its desktop entry arrive, and that the entry names them.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(entry "${PREFIX}/share/applications/velmora.desktop")
foreach(path "${PREFIX}/bin/velmora" "${PREFIX}/share/icons/hicolor/256x256/apps/velmora.png" "${entry}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

file(STRINGS "${entry}" lines)
foreach(expected "Exec=velmora" "Icon=velmora" "Type=Application" "Name=Velmora 2009 Beta")
    if(NOT expected IN_LIST lines)
        message(FATAL_ERROR "the desktop entry lacks ${expected}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
