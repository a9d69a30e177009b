# The desktop's tests of what has a browser back-end, built with Emscripten and run under
# Node (web/nav/run-tests.mjs installs the page's navigation bridge first): the navigation
# tests against the browser's Recast/Detour, the save-store contract against localStorage's
# store. Built only when asked; `check_web` builds and runs them all.
set(CLINIC_GTEST_SOURCE /usr/src/googletest/googletest)
if(NOT EXISTS ${CLINIC_GTEST_SOURCE}/src/gtest-all.cc)
  message(FATAL_ERROR "web tests: ${CLINIC_GTEST_SOURCE} is missing; install Debian's googletest (libgtest-dev)")
endif()
add_library(clinic_web_gtest STATIC EXCLUDE_FROM_ALL ${CLINIC_GTEST_SOURCE}/src/gtest-all.cc)
target_include_directories(clinic_web_gtest SYSTEM PUBLIC ${CLINIC_GTEST_SOURCE}/include PRIVATE ${CLINIC_GTEST_SOURCE})
# Node's build has no threads; GoogleTest must not ask for them.
target_compile_definitions(clinic_web_gtest PUBLIC GTEST_HAS_PTHREAD=0)

find_program(CLINIC_NODE NAMES node nodejs)
if(NOT CLINIC_NODE)
  message(WARNING "web tests: no Node.js found; check_web is not available")
endif()
add_custom_target(check_web)

# clinic_web_test(NAME CHECK SOURCES globs... LIBS libs...): one test program and the
# target CHECK that builds and runs it.
function(clinic_web_test name check)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(srcs "")
  foreach(pattern IN LISTS ARG_SOURCES)
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pattern})
    list(APPEND srcs ${more})
  endforeach()
  add_executable(${name} EXCLUDE_FROM_ALL ${srcs} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} clinic_test_headers clinic_web_gtest)
  target_link_libraries(${name} PRIVATE clinic_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests SUFFIX ".js")
  # Compiled synchronously: this toolchain's asynchronous loader would fetch() the .wasm by
  # its file path under a Node that has fetch, and fail.
  target_link_options(${name} PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                                       -sWASM_ASYNC_COMPILATION=0)
  if(CLINIC_NODE)
    add_custom_target(${check}
      COMMAND ${CLINIC_NODE} ${CMAKE_SOURCE_DIR}/web/nav/run-tests.mjs $<TARGET_FILE:${name}>
      DEPENDS ${name} clinic_nav_packages
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      COMMENT "Running ${name} under Node" USES_TERMINAL VERBATIM)
    add_dependencies(check_web ${check})
  endif()
endfunction()

clinic_web_test(clinic_nav_web_tests check_web_navigation
  SOURCES tests/engine/navigation/*.cpp LIBS engine_navigation)
clinic_web_test(clinic_platform_web_tests check_web_platform
  SOURCES tests/platform/SaveStoreContractTest.cpp tests/platform/web/*.cpp LIBS platform)
