# The include arrows of DESIGN's layer picture, checked on a source tree:
#   cmake -DROOT=<tree holding src/> -P cmake/CheckLayers.cmake
# Prints one line per wrong-way include (FILE:LINE: the include, and the rule it breaks) and fails
# when there is any. CTest runs it on the project (layers.check) and on fixture trees that must fail.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=DIR -P CheckLayers.cmake")
endif()

# Each rule: a regular expression for the including file (relative to ROOT), one for what it may not
# include (the text between the quotes or angle brackets), and why.
set(game_dirs "(menu|level|player|world|armory|ads|game|types)")
set(rules
  "^src/platform/" "^${game_dirs}/" "platform code includes no game code"
  "^src/platform/" "^(desktop|harness|web|app|main)/" "platform code includes no front end and no application"
  "^src/platform/" "^(SDL|GL/|SDL2/)" "platform code links neither SDL nor OpenGL"
  "^src/platform/engine/" "^platform/(kit|scene|store|touch|adsdk)/" "the engine includes no other platform module"
  "^src/${game_dirs}/" "^(desktop|harness|web|app|main)/" "game code includes no front end and no application"
  "^src/${game_dirs}/" "^(SDL|GL/|SDL2/)" "game code links neither SDL nor OpenGL"
  "^src/art/" "^(platform|desktop|harness|app|main|SDL|GL/|SDL2/)" "the art generator stands alone"
  "^src/${game_dirs}/" "^art/" "game code draws nothing, the desktop draws the art"
  "^src/desktop/" "^harness/" "the desktop drives the application, never the script runner"
  "^src/harness/" "^desktop/" "the script runner drives the application, never the window"
  "^src/app/" "^(desktop|harness|web|main)/" "the game's owner sits below both front ends and the program's entry"
  "^src/(desktop|harness)/" "^(main|web)/" "the front ends sit below the programs' entries"
)

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/src/*.h ${ROOT}/src/*.hpp ${ROOT}/src/*.cpp ${ROOT}/src/*.cc)
list(SORT sources)
list(LENGTH rules rule_items)
math(EXPR last "${rule_items} - 1")
set(faults 0)
foreach(source ${sources})
  file(STRINGS ${ROOT}/${source} lines)
  set(line_no 0)
  foreach(line IN LISTS lines)
    math(EXPR line_no "${line_no} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    foreach(i RANGE 0 ${last} 3)
      math(EXPR j "${i} + 1")
      math(EXPR k "${i} + 2")
      list(GET rules ${i} who)
      list(GET rules ${j} what)
      list(GET rules ${k} why)
      if(source MATCHES "${who}" AND included MATCHES "${what}")
        message("${source}:${line_no}: includes \"${included}\": ${why}")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} wrong-way include(s) in ${checked} files")
endif()
message("include layers hold in ${checked} files")
