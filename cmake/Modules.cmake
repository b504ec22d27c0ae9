# One static library per module. Sources are picked up by glob, so adding a file needs no edit here;
# unit tests live in each folder's tests/ subfolder and become one <module>_tests executable.

function(ms_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
  # GCC 12 reports std::string copies inside libstdc++ as out of bounds at -O2 (known false alarms of
  # its flow analysis, not faults of ours); they would fail optimised builds at random.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
  endif()
endfunction()

# The heavy third-party headers almost every file pulls in through the engine, precompiled once per
# target: they dominate compile time otherwise (a clean build must stay quick on a 2-core machine).
set(MS_PCH_HEADERS <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtx/quaternion.hpp>
    <functional> <map> <memory> <string> <vector> <coroutine>)

# Two donors carry the precompiled headers; every library reuses the first, every test the second,
# so each is compiled once per build instead of once per target.
add_library(ms_pch_lib STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(ms_pch_lib PUBLIC glm::glm nlohmann_json::nlohmann_json)
target_precompile_headers(ms_pch_lib PRIVATE ${MS_PCH_HEADERS})
ms_warnings(ms_pch_lib)  # the flags must match the users' or the compiler refuses the header
if(MS_BUILD_TESTS)
  add_library(ms_pch_test STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(ms_pch_test PUBLIC glm::glm nlohmann_json::nlohmann_json GTest::gtest)
  target_precompile_headers(ms_pch_test PRIVATE ${MS_PCH_HEADERS} <gtest/gtest.h>)
  ms_warnings(ms_pch_test)
  target_compile_options(ms_pch_test PRIVATE -Wno-dangling-else)
endif()

# A target whose own definitions differ from the donors' (SDL defines _REENTRANT) gets a copy of its own.
function(ms_pch target donor own)
  if(own)
    if(donor STREQUAL "ms_pch_test")
      target_precompile_headers(${target} PRIVATE ${MS_PCH_HEADERS} <gtest/gtest.h>)
    else()
      target_precompile_headers(${target} PRIVATE ${MS_PCH_HEADERS})
    endif()
  else()
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# ms_module(NAME [OWN_PCH] DIRS dir... DEPS dep...)
function(ms_module name)
  cmake_parse_arguments(M "OWN_PCH" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  set(tsrcs)
  foreach(dir ${M_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB t CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/tests/*.cpp)
    list(APPEND srcs ${s})
    list(APPEND tsrcs ${t})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    ms_warnings(${name})
    ms_pch(${name} ms_pch_lib "${M_OWN_PCH}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  if(MS_BUILD_TESTS AND tsrcs)
    add_executable(${name}_tests ${tsrcs})
    target_link_libraries(${name}_tests PRIVATE ${name} ms_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    ms_warnings(${name}_tests)
    ms_pch(${name}_tests ms_pch_test "${M_OWN_PCH}")
    # gtest's EXPECT macros inside a brace-less if trip this warning without any real ambiguity.
    target_compile_options(${name}_tests PRIVATE -Wno-dangling-else)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "MS_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
endfunction()
