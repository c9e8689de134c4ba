# The editor component, built here as a static library from Debian's source of the same version
# the system ships, but without assertions: the system library keeps them on, and the component's
# lexers assert on states they then handle, so an assertion there would end the whole editor.
# scripts/qscintilla-source.sh fetches, checks and unpacks the pinned source (scripts/deps.sh runs
# it; a missing folder is fetched here too). Compiled with the project's flags, so the sanitizer
# and fuzz builds check it along with our code.

set(VLM_QSCI_DEPS_DIR ${PROJECT_SOURCE_DIR}/.deps CACHE PATH "Folder holding the unpacked editor component source")
set(qsci_dir ${VLM_QSCI_DEPS_DIR}/qscintilla2-2.13.3+dfsg)

# The script returns at once when the source is unpacked with the current patches.
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/qscintilla-source.sh ${VLM_QSCI_DEPS_DIR}
                RESULT_VARIABLE qsci_fetch)
if(NOT qsci_fetch EQUAL 0)
  message(FATAL_ERROR "The editor component source could not be fetched; run scripts/deps.sh")
endif()
# A patch changed, added or removed configures again on the next build, and so unpacks again:
# an existing build folder and .deps get the new patch set without a fresh configure.
file(GLOB qsci_own_patches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/qscintilla-patches/*.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qsci_own_patches})

# The same source list the component's own project file builds.
file(READ ${qsci_dir}/src/qscintilla.pro qsci_pro)
string(REGEX MATCHALL "[A-Za-z0-9_./]+\\.cpp" qsci_pro_sources "${qsci_pro}")
set(qsci_sources)
foreach(s IN LISTS qsci_pro_sources)
  list(APPEND qsci_sources ${qsci_dir}/src/${s})
endforeach()
# Headers are listed so that moc finds the Qt classes among them.
file(GLOB qsci_headers ${qsci_dir}/src/*.h ${qsci_dir}/src/Qsci/*.h)

add_library(vlm_qscintilla STATIC ${qsci_sources} ${qsci_headers})
# The Qt-side files each parse the Qt widget headers: compiled in batches, they build several
# times faster (the first build of each configuration, on a small machine too). The component's
# core and lexers keep one file each, as their file-local helpers and macros share names.
set_target_properties(vlm_qscintilla PROPERTIES AUTOMOC ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
set_source_files_properties(${qsci_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
file(GLOB qsci_qt_sources ${qsci_dir}/src/qsci*.cpp)
list(REMOVE_ITEM qsci_qt_sources ${qsci_dir}/src/qsciscintillabase.cpp)  # defines the core's macros
set_source_files_properties(${qsci_qt_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION OFF)
target_compile_definitions(vlm_qscintilla PRIVATE SCINTILLA_QT SCI_LEXER INCLUDE_DEPRECATED_FEATURES NDEBUG)
target_include_directories(vlm_qscintilla PRIVATE ${qsci_dir}/src ${qsci_dir}/scintilla/include
                           ${qsci_dir}/scintilla/lexlib ${qsci_dir}/scintilla/src)
# Third-party code: its warnings are not ours to mend.
target_compile_options(vlm_qscintilla PRIVATE -w)
target_include_directories(vlm_qscintilla SYSTEM PUBLIC ${qsci_dir}/src)
target_link_libraries(vlm_qscintilla PUBLIC Qt6::Widgets Qt6::PrintSupport)

add_library(QScintilla::QScintilla ALIAS vlm_qscintilla)
