# Configures the project twice in a scratch folder, as scripts/run.sh does on its first and second
# run: the second configure, with nothing changed, leaves every target's compile flags as the
# first made them. (Else the next build compiles those targets again: the engine once did, all of
# it, when SpiderMonkey's "-isystem" folder moved from its include list into its flags.)
# Usage: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P reconfigure.cmake
set(folder ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

function(compile_flags out)
  file(GLOB_RECURSE files RELATIVE ${folder} ${folder}/*/flags.make)
  list(SORT files)
  set(text "")
  foreach(file IN LISTS files)
    file(READ ${folder}/${file} flags)
    string(APPEND text "== ${file}\n${flags}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

foreach(run IN ITEMS first second)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${folder} -G "Unix Makefiles"
                          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLM_BUILD_TESTS=OFF
                  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "the ${run} configure failed: ${errors}")
  endif()
  compile_flags(${run})
endforeach()

if(NOT first MATCHES "== engine/CMakeFiles/vlmvalidatorlite.dir/flags.make")
  message(FATAL_ERROR "the engine has no compile flags to compare")
endif()
if(NOT first STREQUAL second)
  file(WRITE ${WORK_DIR}/first.txt "${first}")
  file(WRITE ${WORK_DIR}/second.txt "${second}")
  execute_process(COMMAND diff -u ${WORK_DIR}/first.txt ${WORK_DIR}/second.txt OUTPUT_VARIABLE changed)
  message(FATAL_ERROR "a second configure changed these compile flags, so the next build compiles the targets "
                      "again:\n${changed}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
