# The browser front end and its page: build/web/site/ is the whole web app, ready for any static host.
set(MS_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

add_executable(mission-shooter-web ${CMAKE_SOURCE_DIR}/src/web/Browser.cpp)
target_link_libraries(mission-shooter-web PRIVATE harness desktop)
ms_warnings(mission-shooter-web)
target_link_options(mission-shooter-web PRIVATE
  -sENVIRONMENT=web -lidbfs.js -sFORCE_FILESYSTEM=1
  # WebGL 1 is OpenGL ES 2.0 but takes vertex data from buffers only: the renderer's client-side
  # arrays are copied into buffers by emscripten's emulation.
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sFULL_ES2=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','cwrap','UTF8ToString','addRunDependency','removeRunDependency']"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/web/Library.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${MS_FONT}@${MS_FONT}")
set_property(TARGET mission-shooter-web APPEND PROPERTY LINK_DEPENDS ${MS_FONT} ${CMAKE_SOURCE_DIR}/src/web/Library.js)
file(GLOB_RECURSE MS_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET mission-shooter-web APPEND PROPERTY LINK_DEPENDS ${MS_DATA_FILES})

add_executable(web-icons ${CMAKE_SOURCE_DIR}/src/web/tool/WebIcons.cpp)
target_link_libraries(web-icons PRIVATE art)
ms_warnings(web-icons)
target_link_options(web-icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

file(GLOB MS_SITE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/site/*)
set(MS_SITE ${CMAKE_BINARY_DIR}/site)
add_custom_command(OUTPUT ${MS_SITE}/.built
  COMMAND ${CMAKE_COMMAND} -DSITE=${MS_SITE} -DSOURCE=${CMAKE_SOURCE_DIR}/src/web/site
          -DGAME=$<TARGET_FILE_DIR:mission-shooter-web> -DICONS=$<TARGET_FILE:web-icons>
          -P ${CMAKE_SOURCE_DIR}/src/web/Site.cmake
  DEPENDS mission-shooter-web web-icons ${MS_SITE_FILES} ${CMAKE_SOURCE_DIR}/src/web/Site.cmake
  COMMENT "The web app in ${MS_SITE}")
add_custom_target(web-site ALL DEPENDS ${MS_SITE}/.built)

# The compatibility layer's own check, run under node by scripts/web-test.sh.
add_executable(web-compat-check ${CMAKE_SOURCE_DIR}/tests/web/CompatCheck.cpp)
ms_warnings(web-compat-check)
target_link_options(web-compat-check PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
