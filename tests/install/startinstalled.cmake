# Installs the build into a fresh prefix and starts the installed program there: it finds its
# engine and shipped data in the install layout and ends by itself with "-Quit", no dialog
# waiting for a person. Started without a display, it says so in one line and ends with 1.
#   cmake -DBUILD_DIR=<build folder> -DWORK_DIR=<scratch folder> -P startinstalled.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(sub home config data run)
  file(MAKE_DIRECTORY "${WORK_DIR}/${sub}")
endforeach()
file(CHMOD "${WORK_DIR}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()
set(program "${prefix}/bin/velmora-lite")
file(GLOB beside "${prefix}/bin/*")
if(NOT beside STREQUAL program)
  message(FATAL_ERROR "the install layout changed, bin holds: ${beside}")
endif()

set(world HOME=${WORK_DIR}/home XDG_CONFIG_HOME=${WORK_DIR}/config XDG_DATA_HOME=${WORK_DIR}/data
          XDG_RUNTIME_DIR=${WORK_DIR}/run)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${world} QT_QPA_PLATFORM=offscreen "${program}" -Quit
  WORKING_DIRECTORY "${WORK_DIR}" TIMEOUT 120 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed program ended with ${rc}\n${out}\n${err}")
endif()
# The first run keeps the folder its shipped data came from in the user's settings.
file(READ "${WORK_DIR}/config/velmora-lite/user.reg" settings)
string(FIND "${settings}" "${prefix}/share/velmora-lite" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed program did not take its data from ${prefix}/share/velmora-lite:\n${settings}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
  ${world} "${program}"
  TIMEOUT 60 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "graphical session" said)
if(NOT rc EQUAL 1 OR said EQUAL -1)
  message(FATAL_ERROR "without a display: exit ${rc}, expected 1 and one line saying why\n${out}\n${err}")
endif()

# libtidy runs in the engine's worker program, which the engine starts from its own folder.
file(GLOB_RECURSE engines "${prefix}/*/vlmvalidatorliteV120.so")
list(LENGTH engines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one installed engine library, found: ${engines}")
endif()
get_filename_component(engine_folder "${engines}" DIRECTORY)
if(NOT EXISTS "${engine_folder}/vlmhtmlworker")
  message(FATAL_ERROR "the HTML worker program is not installed beside the engine in ${engine_folder}")
endif()
execute_process(COMMAND "${engine_folder}/vlmhtmlworker" TIMEOUT 60 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "started by the validator engine only" said)
if(NOT rc EQUAL 2 OR said EQUAL -1)
  message(FATAL_ERROR "the installed HTML worker program did not run: exit ${rc}\n${out}\n${err}")
endif()
