# SPDX-License-Identifier: MIT
# What the WebAssembly build takes from the native build and the system:
# the native build folder (character shapes, the demo issue) and the
# header-only JSON and command-line libraries, whose headers come from the
# system but nothing else of /usr/include does (the WebAssembly C library is
# emscripten's own).
set(NUBRO_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "the native build folder")
foreach(needed src/pc/vga_fonts.cpp NUBRO.EXE icons/nubro-48.png icons/nubro-256.png)
    if(NOT EXISTS ${NUBRO_NATIVE_BUILD}/${needed})
        message(FATAL_ERROR "${NUBRO_NATIVE_BUILD}/${needed} is missing: build natively first (make build)")
    endif()
endforeach()
foreach(header nlohmann/json.hpp CLI/CLI.hpp)
    if(NOT EXISTS /usr/include/${header})
        message(FATAL_ERROR "/usr/include/${header} is missing: install nlohmann-json3-dev and libcli11-dev (scripts/install-deps)")
    endif()
endforeach()
set(nubro_system_headers ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${nubro_system_headers})
foreach(library nlohmann CLI)
    file(CREATE_LINK /usr/include/${library} ${nubro_system_headers}/${library} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${nubro_system_headers})
# C++ exceptions: the exit service and the host's Stop unwind to Run.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
