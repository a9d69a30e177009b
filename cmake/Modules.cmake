# clinic_module(NAME "DIR;DIR" [EXCLUDE REGEX] DEPS ...): one static library from the sources
# of the DIRs (not its sub-folders' back-ends: those are picked by the app, nor the sources
# matching EXCLUDE: a sub-folder that is a module of its own). Sources are globbed so that
# adding a file needs no edit here.
function(clinic_module name dirs)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  set(srcs "")
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE more CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/(web|desktop)/")
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(EMSCRIPTEN)
    # The browser build swaps native-only sources for the folder's web/ back-end.
    if(CLINIC_NATIVE_ONLY_REGEX)
      list(FILTER srcs EXCLUDE REGEX "${CLINIC_NATIVE_ONLY_REGEX}")
    endif()
    foreach(dir IN LISTS dirs)
      file(GLOB_RECURSE web CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/web/*.cpp)
      list(APPEND srcs ${web})
    endforeach()
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_link_libraries(${name} PRIVATE clinic_warnings)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  clinic_layer(${name} "${dirs}" "${ARG_EXCLUDE}")
endfunction()

# clinic_layer(TARGET "DIR;DIR" EXCLUDE): the layering rule. The source root is on no include
# path; each module's headers are linked into a folder of its own in the build tree, at their
# source paths (build/.../layers/engine_core/engine/core/World.h), and only that folder is the
# module's include path. Include paths travel along the DEPS, so a module sees its own headers
# and those of the modules below it, and an #include of a module above it fails to compile.
function(clinic_layer target dirs exclude)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    if(exclude)
      list(FILTER headers EXCLUDE REGEX "${exclude}")
    endif()
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${header})
      get_filename_component(folder ${root}/${relative} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${header} ${root}/${relative} SYMBOLIC)
    endforeach()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# clinic_test(NAME DIR LIBS ...): one GoogleTest executable per source folder
# of tests/, so a subsystem's tests build and run on their own.
function(clinic_test name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  # Tests of a browser back-end run in the browser build (cmake/WebTests.cmake).
  list(FILTER srcs EXCLUDE REGEX "/web/")
  # The window front end's tests need the window build.
  if(NOT CLINIC_BUILD_WINDOW)
    list(FILTER srcs EXCLUDE REGEX "/tests/app/window/")
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  # Tests see the test tree's headers and, through LIBS, the modules they test.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} clinic_test_headers GTest::gtest)
  target_link_libraries(${name} PRIVATE clinic_warnings)
  target_compile_definitions(${name} PRIVATE CLINIC_TEST_ASSETS="${CMAKE_SOURCE_DIR}/assets"
                                             CLINIC_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# The usage scope for adding properties to a module: PUBLIC for a library with
# sources, INTERFACE for a folder that has none yet.
function(clinic_scope out name)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(${out} INTERFACE PARENT_SCOPE)
  else()
    set(${out} PUBLIC PARENT_SCOPE)
  endif()
endfunction()
