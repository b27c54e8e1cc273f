# Helpers that keep the per-folder CMake files to one line each.
#
# zep_library(NAME <target> [QT <components>] [DEPS <targets>])
#   One static library from the .cpp/.h files of the calling folder (not its subfolders).
#   It is skipped while the folder holds no source yet.
function(zep_library)
  cmake_parse_arguments(ARG "" "NAME" "QT;DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(qtlibs)
  foreach(c IN LISTS ARG_QT)
    list(APPEND qtlibs Qt6::${c})
  endforeach()
  target_link_libraries(${ARG_NAME} PUBLIC ${qtlibs} ${ARG_DEPS} ${ARG_LIBS})
  target_compile_definitions(${ARG_NAME} PUBLIC QT_NO_KEYWORDS)
  zep_warnings(${ARG_NAME})
endfunction()

# zep_tests(LIBS <targets>)
#   One Qt Test executable per tst_*.cpp of the calling folder, each registered with CTest.
#   Tests run offscreen and with their own XDG directories inside the build tree, so that no
#   test touches a real user's files even when it forgets to set its own.
function(zep_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;FIXTURES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  get_filename_component(group ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(src IN LISTS tests)
    get_filename_component(name ${src} NAME_WE)
    set(target ${group}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
    zep_warnings(${target})
    add_test(NAME ${group}/${name} COMMAND ${target})
    set(home ${CMAKE_BINARY_DIR}/test-home/${target})
    # Runtime directory (sockets) and temporary directory of the test's own, so that no copy of
    # the program the user runs can see or answer the test.
    file(MAKE_DIRECTORY ${home}/runtime ${home}/tmp)
    file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${group}/${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_RUNTIME_DIR=${home}/runtime;TMPDIR=${home}/tmp;USER=zeptest;ZEP_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZEP_DEFAULT_DATA=${CMAKE_BINARY_DIR}/defaultdata"
      TIMEOUT 300)
    if(ARG_FIXTURES)
      set_tests_properties(${group}/${name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
    endif()
  endforeach()
endfunction()
