# Prints one line with what a phone downloads for the game: the page, the wasm, the JS,
# the packed assets and the navigation library, each as built and as brotli sends it,
# with the totals as built, gzip- and brotli-compressed (the .gz and .br files that
# cmake/WebPackage.cmake writes beside each file). Run by the web build after packaging:
#   cmake -DDIR=<build dir> -P cmake/ReportWebSizes.cmake
set(files index.html clinic-page.js clinic-sha256.js clinic.wasm clinic.js clinic.data
  vendor/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm
  vendor/@recast-navigation/wasm/dist/recast-navigation.wasm.js
  vendor/@recast-navigation/core/dist/index.mjs
  nav/ClinicNav.mjs nav/NavMeshBuild.mjs)
set(names page page-js page-sha256 wasm js data navigation-wasm navigation-glue navigation-js bridge bridge-build)

function(human bytes out)
  if(bytes GREATER_EQUAL 1048576)
    math(EXPR whole "${bytes} / 1048576")
    math(EXPR tenths "(${bytes} % 1048576) * 100 / 1048576")
    if(tenths LESS 10)
      set(tenths "0${tenths}")
    endif()
    set(${out} "${whole}.${tenths} MB" PARENT_SCOPE)
  else()
    math(EXPR kb "(${bytes} + 512) / 1024")
    set(${out} "${kb} KB" PARENT_SCOPE)
  endif()
endfunction()

set(parts "")
foreach(kind raw gz br)
  set(total_${kind} 0)
endforeach()
foreach(file name IN ZIP_LISTS files names)
  set(path ${DIR}/${file})
  if(NOT EXISTS ${path} OR NOT EXISTS ${path}.br OR NOT EXISTS ${path}.gz)
    message(WARNING "web build sizes: ${file} or its .br/.gz is missing; the total leaves it out")
    continue()
  endif()
  file(SIZE ${path} raw)
  file(SIZE ${path}.gz gz)
  file(SIZE ${path}.br br)
  foreach(kind raw gz br)
    math(EXPR total_${kind} "${total_${kind}} + ${${kind}}")
  endforeach()
  human(${raw} raw_size)
  human(${br} br_size)
  list(APPEND parts "${name} ${raw_size} (${br_size} br)")
endforeach()
human(${total_raw} total_raw)
human(${total_gz} total_gz)
human(${total_br} total_br)
list(JOIN parts ", " line)
message(STATUS "web build sizes: ${line}; total ${total_raw} (${total_gz} gzip, ${total_br} brotli)")
