# The browser build's last step, after the link: writes index.html with the list of the
# game's downloads (bytes and SHA-256 of each, which the page checks before it starts the
# game), and a .br and a .gz beside every file the page serves, for a static host to send
# to browsers that accept them (web/serve.sh does). Only what changed is compressed again.
#   cmake -DDIR=<build dir> -DSOURCE=<source dir> -P cmake/WebPackage.cmake

# What the page fetches itself, with a size and a hash to check: the game's script, its
# wasm and data, and the navigation library's wasm (its modules come by import).
set(checked_downloads clinic.js clinic.wasm clinic.data vendor/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm)

find_program(BROTLI brotli)
find_program(GZIP gzip)
if(NOT BROTLI OR NOT GZIP)
  message(FATAL_ERROR "web build: brotli and gzip are needed to compress the page's files; install Debian's brotli "
                      "(bash scripts/deps.sh web does)")
endif()

set(entries "")
foreach(file IN LISTS checked_downloads)
  if(NOT EXISTS ${DIR}/${file})
    message(FATAL_ERROR "web build: ${DIR}/${file} is missing; the page cannot start without it")
  endif()
  file(SIZE ${DIR}/${file} bytes)
  file(SHA256 ${DIR}/${file} hash)
  list(APPEND entries "\"${file}\": {\"size\": ${bytes}, \"sha256\": \"${hash}\"}")
endforeach()
# The modules the page imports (the browser fetches them): counted on the loading bar when
# they arrive; their failure to load is caught where they are imported.
set(modules nav/ClinicNav.mjs nav/NavMeshBuild.mjs vendor/@recast-navigation/core/dist/index.mjs
  vendor/@recast-navigation/wasm/dist/recast-navigation.wasm.js)
foreach(file IN LISTS modules)
  file(SIZE ${DIR}/${file} bytes)
  list(APPEND entries "\"${file}\": {\"size\": ${bytes}, \"module\": true}")
endforeach()
list(JOIN entries ",\n  " entries)
file(READ ${SOURCE}/web/index.html page)
string(FIND "${page}" "<!-- clinic-files -->" marker)
if(marker LESS 0)
  message(FATAL_ERROR "web build: web/index.html has no <!-- clinic-files --> marker for the download list")
endif()
string(REPLACE "<!-- clinic-files -->"
  "<script type=\"application/json\" id=\"clinic-files\">\n{\n  ${entries}\n}\n</script>" page "${page}")
set(old "")
if(EXISTS ${DIR}/index.html)
  file(READ ${DIR}/index.html old)
endif()
if(NOT old STREQUAL page)
  file(WRITE ${DIR}/index.html "${page}")
endif()

# Everything a browser may ask for. Compression levels: the smallest files for a phone;
# brotli at 11 takes a few seconds for the wasm, once per change.
file(GLOB served LIST_DIRECTORIES false RELATIVE ${DIR}
  ${DIR}/*.html ${DIR}/*.js ${DIR}/*.wasm ${DIR}/*.data ${DIR}/nav/*.mjs
  ${DIR}/vendor/*/*/dist/*.mjs ${DIR}/vendor/*/*/dist/*.js ${DIR}/vendor/*/*/dist/*.wasm)
foreach(file IN LISTS served)
  set(path ${DIR}/${file})
  if(NOT EXISTS ${path}.br OR ${path} IS_NEWER_THAN ${path}.br)
    execute_process(COMMAND ${BROTLI} -q 11 -f -o ${path}.br ${path} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "web build: brotli failed on ${path}")
    endif()
  endif()
  if(NOT EXISTS ${path}.gz OR ${path} IS_NEWER_THAN ${path}.gz)
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${path} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "web build: gzip failed on ${path}")
    endif()
  endif()
endforeach()
