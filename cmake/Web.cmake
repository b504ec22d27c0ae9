# The browser build (emscripten): the libraries come from scripts/web-deps.sh, built for WebAssembly
# from Debian's source packages into a cache outside the checkout; configuring runs it (quick once
# the cache is current). Each library the native build finds with find_package is an imported target
# of the same name here, so the rest of the build reads the same on both.
set(MS_WEB_DEPS_SCRIPT ${CMAKE_SOURCE_DIR}/scripts/web-deps.sh)
if(DEFINED ENV{MS_WEB_PREFIX})  # a prefix built elsewhere, as it is
  set(MS_WEB_PREFIX $ENV{MS_WEB_PREFIX})
else()
  execute_process(COMMAND bash ${MS_WEB_DEPS_SCRIPT} OUTPUT_VARIABLE web_deps_out RESULT_VARIABLE web_deps_rc
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT web_deps_rc EQUAL 0)
    message(FATAL_ERROR "scripts/web-deps.sh failed (exit ${web_deps_rc}): the browser build's libraries are missing")
  endif()
  string(REGEX REPLACE ".*\n" "" MS_WEB_PREFIX "${web_deps_out}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MS_WEB_DEPS_SCRIPT})
endif()
message(STATUS "browser libraries: ${MS_WEB_PREFIX}")

# The compiler library's gaps (coroutines under std::experimental, no <memory_resource>, no
# bit_cast, no float to_chars/from_chars), filled for this build only.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/web/compat)
include_directories(SYSTEM ${MS_WEB_PREFIX}/include ${MS_WEB_PREFIX}/headers)
# The game throws and catches (load errors, bad settings); the routines' symmetric transfer wants
# real tail calls, which every browser with WebAssembly tail calls (and node 20) runs.
# Clang 14 takes the coroutine support from std::experimental and says so on every routine.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576)
# spdlog uses its bundled-free fmt as headers only: no library to link.
add_compile_definitions(FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)

function(ms_web_lib name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
set(L ${MS_WEB_PREFIX}/lib)
ms_web_lib(nlohmann_json::nlohmann_json)
ms_web_lib(glm::glm)
ms_web_lib(spdlog::spdlog)
ms_web_lib(CLI11::CLI11)
ms_web_lib(Threads::Threads)
ms_web_lib(SQLite::SQLite3 ${L}/libsqlite3.a)
ms_web_lib(ZLIB::ZLIB ${L}/libz.a)
ms_web_lib(PNG::PNG ${L}/libpng16.a ${L}/libz.a)
ms_web_lib(TinyGLTF::TinyGLTF)
ms_web_lib(SDL2::SDL2 ${L}/libSDL2.a)
target_include_directories(SDL2::SDL2 INTERFACE ${MS_WEB_PREFIX}/include/SDL2)
ms_web_lib(PkgConfig::SDL2_TTF ${L}/libSDL2_ttf.a ${L}/libfreetype.a ${L}/libz.a)
target_include_directories(PkgConfig::SDL2_TTF INTERFACE ${MS_WEB_PREFIX}/include/freetype2)
# WebGL is the browser's own: nothing to link.
ms_web_lib(OpenGL::GL)
add_library(recast_detour INTERFACE)
target_link_libraries(recast_detour INTERFACE ${L}/libDetourCrowd.a ${L}/libDetour.a ${L}/libRecast.a)
