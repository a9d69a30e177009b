# The browser's navigation: Recast/Detour from the npm package, reached through the page's
# bridge module (web/nav/). Included after app/web so it can add to the clinic target.
#
# Also run as a script (cmake -P) by the build, to install the packages when web/node_modules
# lacks them or is older than web/package-lock.json.

# npm ci in web/ when the pinned packages are missing or the lock file changed since.
function(clinic_nav_ensure_packages web_dir)
  set(installed ${web_dir}/node_modules/.package-lock.json)
  set(needed FALSE)
  foreach(pkg core generators wasm)
    if(NOT EXISTS ${web_dir}/node_modules/@recast-navigation/${pkg}/package.json)
      set(needed TRUE)
    endif()
  endforeach()
  if(NOT EXISTS ${installed} OR ${web_dir}/package-lock.json IS_NEWER_THAN ${installed})
    set(needed TRUE)
  endif()
  if(NOT needed)
    return()
  endif()
  find_program(CLINIC_NPM npm)
  if(NOT CLINIC_NPM)
    message(FATAL_ERROR "web navigation: npm is needed to install web/package-lock.json's packages "
                        "(@recast-navigation/*) and was not found; install Debian's npm package")
  endif()
  find_program(CLINIC_NODE_FOR_CHECK NAMES node nodejs)
  if(CLINIC_NODE_FOR_CHECK)
    execute_process(COMMAND ${CLINIC_NODE_FOR_CHECK} ${web_dir}/check-node.cjs ${web_dir}/package-lock.json
                    RESULT_VARIABLE node_ok)
    if(NOT node_ok EQUAL 0)
      message(FATAL_ERROR "web navigation: Node.js is too old for web/package-lock.json (see the line above)")
    endif()
  endif()
  message(STATUS "web navigation: npm ci in ${web_dir}")
  # The lock file pins every package with its integrity hash; ci installs exactly that and
  # runs no install scripts of the packages.
  execute_process(COMMAND ${CLINIC_NPM} ci --ignore-scripts --no-audit --no-fund
                  WORKING_DIRECTORY ${web_dir} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "web navigation: npm ci in ${web_dir} failed (${status}); see its output above")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  clinic_nav_ensure_packages(${CLINIC_WEB_DIR})
  return()
endif()

set(clinic_web_dir ${CMAKE_SOURCE_DIR}/web)
clinic_nav_ensure_packages(${clinic_web_dir})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${clinic_web_dir}/package-lock.json)

# What the page loads of the packages (the core module, the plain wasm and its glue; not the
# base64 "compat" copy of the wasm, a third larger and never checked) under <build>/vendor,
# where the page's import map looks, and the bridge modules under <build>/nav; each copied
# again when it changes.
set(clinic_nav_outputs "")
foreach(pkg core wasm)
  set(from ${clinic_web_dir}/node_modules/@recast-navigation/${pkg})
  set(to ${CMAKE_BINARY_DIR}/vendor/@recast-navigation/${pkg})
  file(GLOB pkg_files CONFIGURE_DEPENDS ${from}/dist/*.mjs ${from}/dist/*.js ${from}/dist/*.wasm)
  list(FILTER pkg_files EXCLUDE REGEX "-compat\\.js$")
  list(APPEND pkg_files ${from}/package.json)
  foreach(file IN LISTS pkg_files)
    file(RELATIVE_PATH rel ${from} ${file})
    add_custom_command(OUTPUT ${to}/${rel}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${to}/${rel}
      DEPENDS ${file} VERBATIM)
    list(APPEND clinic_nav_outputs ${to}/${rel})
  endforeach()
endforeach()
file(GLOB clinic_nav_modules CONFIGURE_DEPENDS ${clinic_web_dir}/nav/*.mjs)
foreach(file IN LISTS clinic_nav_modules)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/nav/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${CMAKE_BINARY_DIR}/nav/${name}
    DEPENDS ${file} VERBATIM)
  list(APPEND clinic_nav_outputs ${CMAKE_BINARY_DIR}/nav/${name})
endforeach()
# Installs the packages again if the lock file moved on between configures.
add_custom_target(clinic_nav_packages
  COMMAND ${CMAKE_COMMAND} -DCLINIC_WEB_DIR=${clinic_web_dir} -P ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Checking the navigation packages in web/node_modules" VERBATIM)
add_custom_target(clinic_nav_files DEPENDS ${clinic_nav_outputs})
add_dependencies(clinic_nav_files clinic_nav_packages)
add_dependencies(clinic clinic_nav_files)
