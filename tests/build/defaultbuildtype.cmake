# Configures the project in scratch folders: a folder configured without a build type builds
# RelWithDebInfo (the editor component optimised), and a type given is kept.
# Usage: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P defaultbuildtype.cmake
foreach(given IN ITEMS "" Debug)
  set(folder ${WORK_DIR}/given-${given})
  file(REMOVE_RECURSE ${folder})
  set(type_arg)
  if(given)
    set(type_arg -DCMAKE_BUILD_TYPE=${given})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${folder} -G "Unix Makefiles" ${type_arg}
                          -DVLM_BUILD_TESTS=OFF
                  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring with build type '${given}' failed: ${errors}")
  endif()
  load_cache(${folder} READ_WITH_PREFIX cached_ CMAKE_BUILD_TYPE)
  set(expected ${given})
  if(NOT given)
    set(expected RelWithDebInfo)
  endif()
  if(NOT cached_CMAKE_BUILD_TYPE STREQUAL expected)
    message(FATAL_ERROR "build type '${given}' given: the folder builds '${cached_CMAKE_BUILD_TYPE}', not '${expected}'")
  endif()
  file(REMOVE_RECURSE ${folder})
endforeach()
