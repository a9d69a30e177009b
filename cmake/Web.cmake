# The browser build: Debian's Emscripten, WebGL2, the same modules as the desktop
# minus what only exists natively. Included by CMakeLists.txt when EMSCRIPTEN is set.

# The toolchain's find_* calls look only inside its sysroot, and /usr/include itself must
# never reach the compiler (it is glibc's). The header-only Debian libraries (and fmt, used
# header-only here) are linked one by one into a folder of their own instead.
set(CLINIC_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
foreach(lib nlohmann glm stb fmt)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "web build: /usr/include/${lib} is missing; install the Debian package that provides it")
  endif()
  file(MAKE_DIRECTORY ${CLINIC_HOST_INCLUDE})
  file(CREATE_LINK /usr/include/${lib} ${CLINIC_HOST_INCLUDE}/${lib} SYMBOLIC)
endforeach()
set(GLM_INCLUDE_DIR ${CLINIC_HOST_INCLUDE} CACHE PATH "glm headers for the web build" FORCE)
set(STB_INCLUDE_DIR ${CLINIC_HOST_INCLUDE}/stb CACHE PATH "stb headers for the web build" FORCE)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CLINIC_HOST_INCLUDE})
# Debian's libfmt is built for the host, so the browser compiles fmt from its headers alone.
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${CLINIC_HOST_INCLUDE})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)

# <coroutine> and friends, ahead of the toolchain's own headers.
include_directories(BEFORE ${CMAKE_SOURCE_DIR}/web/compat)
# Loading a wrong scene file reports it through an exception, so catching must work.
add_compile_options(-fexceptions)
# This clang still finds coroutine_traits in std::experimental (see web/compat/coroutine) and
# warns about it on every coroutine; that is the toolchain's pairing, not our code.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The toolchain's Node.js helpers (the JS compiler, the file packager) look for their
# modules in Debian's shared folder, whatever shell the build runs from.
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Native-only sources, swapped by clinic_module for each folder's web/ back-end:
# SQLite saves, the Recast/Detour navigation core,
# the desktop set of platform services, and the renderer's GLFW window (the page owns the
# canvas; the ImGui developer panel lives in app/window/, which the browser build never compiles).
set(CLINIC_NATIVE_ONLY_REGEX
  "/platform/sqlite/|/platform/PlatformServices\\.cpp$|/platform/audio/QuietAlsa\\.cpp$|/engine/navigation/(NavMeshData|NavMeshBuilder|NavTileBuilder|NavDetourCrowd)\\.cpp$|/render/GlfwWindow\\.cpp$")

# Libraries the native build finds and the browser build does not have.
set(CLINIC_NAVIGATION_LIBS "")
set(CLINIC_PLATFORM_LIBS "")
