# clinic_warnings: the warnings every target of our own compiles with, linked PRIVATE so
# they never leak into a consumer. Third-party headers come in as system includes (their
# warnings are not ours to fix). With CI=true in the environment, or CLINIC_WERROR=ON, a
# warning fails the build, so a change that adds one cannot land unseen.
option(CLINIC_WERROR "Treat warnings as errors (on by default when CI=true)" OFF)
add_library(clinic_warnings INTERFACE)
target_compile_options(clinic_warnings INTERFACE -Wall -Wextra -Wshadow -Wconversion -Wpedantic)
if(CLINIC_WERROR OR "$ENV{CI}" STREQUAL "true")
  message(STATUS "Warnings are errors")
  target_compile_options(clinic_warnings INTERFACE -Werror)
endif()
