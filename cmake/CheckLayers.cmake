# Fails when a source file includes a header from a layer above its own.
#   cmake -DSOURCE_DIR=<repo> -P cmake/CheckLayers.cmake
# Layers, lowest first: platform, foundation, app, validation, editing, mainwindow, program.
# The engine stands apart: it includes only its own headers, and the editor includes of it only
# its C interface (engine/vlmengineapi.h). Tests and benchmarks may include anything.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake needs -DSOURCE_DIR=<repository root>")
endif()

set(layers platform foundation app validation editing mainwindow program)
set(engine_interface "engine/vlmengineapi.h")

set(violations "")
foreach(layer IN LISTS layers ITEMS engine)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
  list(FIND layers ${layer} own_rank)
  foreach(f IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      string(REGEX MATCH "^[^/]+" top "${header}")
      list(FIND layers "${top}" rank)
      if(layer STREQUAL "engine")
        if(NOT top STREQUAL "engine" AND (rank GREATER -1 OR EXISTS ${SOURCE_DIR}/${top}))
          list(APPEND violations "${f}: the engine includes ${header}")
        endif()
      elseif(top STREQUAL "engine")
        if(NOT header STREQUAL engine_interface)
          list(APPEND violations "${f}: includes the engine's own ${header}")
        endif()
      elseif(rank GREATER own_rank)
        list(APPEND violations "${f}: ${layer} includes ${header} from the higher layer ${top}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layer order:\n  ${text}")
endif()
message(STATUS "Every include follows the layer order.")
