# Helpers that keep the per-folder CMake files to one line each.
#
# zep_library(NAME <target> [QT <components>] [DEPS <targets>] [LIBS <libs>] [PLUGINS <targets>])
#   One library from the .cpp/.h files of the calling folder (not its subfolders): static, or
#   shared with ZEP_SHARED_LIBS, which keeps a sanitizer tree's hundred test programs small.
#   PLUGINS are built before it, since it loads them at run time.
function(zep_library)
  cmake_parse_arguments(ARG "" "NAME" "QT;DEPS;LIBS;PLUGINS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ZEP_SHARED_LIBS)
    add_library(${ARG_NAME} SHARED ${sources})
  else()
    add_library(${ARG_NAME} STATIC ${sources})
  endif()
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(qtlibs)
  foreach(c IN LISTS ARG_QT)
    list(APPEND qtlibs Qt6::${c})
  endforeach()
  target_link_libraries(${ARG_NAME} PUBLIC ${qtlibs} ${ARG_DEPS} ${ARG_LIBS})
  target_compile_definitions(${ARG_NAME} PUBLIC QT_NO_KEYWORDS)
  if(ARG_PLUGINS)
    add_dependencies(${ARG_NAME} ${ARG_PLUGINS})
  endif()
  zep_warnings(${ARG_NAME})
endfunction()

# zep_plugin(NAME <file name> [QT <components>] [LIBS <libs>])
#   A plugin that core/pluginlibrary.h loads on first use, from the .cpp/.h files of the calling
#   folder: the one place that links its outside library, so that the program starts without
#   loading it. It links no library of ours (a static build would hold their state twice): what
#   it needs of ours crosses in its table of functions.
set(ZEP_PLUGIN_BUILD_DIR ${CMAKE_BINARY_DIR}/plugins)
function(zep_plugin)
  cmake_parse_arguments(ARG "" "NAME" "QT;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${ARG_NAME} MODULE ${sources})
  set_target_properties(${ARG_NAME} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${ZEP_PLUGIN_BUILD_DIR}
                                               CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set(qtlibs)
  foreach(c IN LISTS ARG_QT)
    list(APPEND qtlibs Qt6::${c})
  endforeach()
  target_link_libraries(${ARG_NAME} PRIVATE ${qtlibs} ${ARG_LIBS})
  target_compile_definitions(${ARG_NAME} PRIVATE QT_NO_KEYWORDS)
  # A symbol of ours left undefined would only show when the plugin is loaded. (A sanitizer
  # runtime linked into the program leaves its own symbols open here.)
  if(NOT ZEP_SANITIZE)
    target_link_options(${ARG_NAME} PRIVATE -Wl,--no-undefined)
  endif()
  zep_warnings(${ARG_NAME})
  install(TARGETS ${ARG_NAME} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zephalon)
endfunction()

# zep_tests(LIBS <targets>)
#   One Qt Test executable per tst_*.cpp of the calling folder, each registered with CTest.
#   Tests run offscreen and with their own XDG directories inside the build tree, so that no
#   test touches a real user's files even when it forgets to set its own.
function(zep_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;FIXTURES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  get_filename_component(group ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  # Sanitized programs run several times slower; a loaded CI machine must not time them out.
  set(timeout 300)
  if(ZEP_SANITIZE)
    set(timeout 900)
  endif()
  # QtTest's own watchdog (five minutes, over the whole run in this Qt) stops a test shortly
  # before CTest would, so that its stack trace is printed.
  math(EXPR watchdog "(${timeout} - 20) * 1000")
  foreach(src IN LISTS tests)
    get_filename_component(name ${src} NAME_WE)
    set(target ${group}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
    zep_warnings(${target})
    add_test(NAME ${group}/${name} COMMAND ${target})
    set(home ${CMAKE_BINARY_DIR}/test-home/${target})
    # Runtime directory (sockets) and temporary directory of the test's own, so that no copy of
    # the program the user runs can see or answer the test. The runtime directory is short: a
    # socket address holds little more than a hundred bytes and the build tree may be deep.
    string(MD5 tree "${CMAKE_BINARY_DIR}")
    string(SUBSTRING ${tree} 0 8 tree)
    set(runtime /tmp/zep-${tree}/${target})
    file(MAKE_DIRECTORY ${runtime} ${home}/tmp)
    file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${group}/${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_RUNTIME_DIR=${runtime};TMPDIR=${home}/tmp;USER=zeptest;ZEP_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZEP_DEFAULT_DATA=${CMAKE_BINARY_DIR}/defaultdata;QTEST_FUNCTION_TIMEOUT=${watchdog}"
      TIMEOUT ${timeout})
    if(ARG_FIXTURES)
      set_tests_properties(${group}/${name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
    endif()
  endforeach()
endfunction()

# zep_check_widget_layering()
#   Fails the configure step when a library outside a ui/ folder or src/mainwin links Qt
#   Widgets, directly or through another library (Qt PrintSupport brings Widgets along), or
#   when one of its files includes a header of Qt Widgets, Qt PrintSupport, a ui/ folder or
#   mainwin: the lower layers run without a display.
function(zep_widget_users target out)
  get_property(known GLOBAL PROPERTY zep_widget_users_${target} SET)
  if(known)
    get_property(uses GLOBAL PROPERTY zep_widget_users_${target})
    set(${out} ${uses} PARENT_SCOPE)
    return()
  endif()
  # Assumed false while the target's own libraries are looked at, which ends a cycle.
  set_property(GLOBAL PROPERTY zep_widget_users_${target} FALSE)
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(libs ${target} LINK_LIBRARIES)
  endif()
  set(uses FALSE)
  foreach(lib IN LISTS libs)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib STREQUAL "Qt6::Widgets")
      set(uses TRUE)
    elseif(TARGET ${lib})
      zep_widget_users(${lib} uses)
    endif()
    if(uses)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY zep_widget_users_${target} ${uses})
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

function(zep_check_widget_layering)
  get_property(dirs DIRECTORY ${PROJECT_SOURCE_DIR}/src PROPERTY SUBDIRECTORIES)
  foreach(dir IN LISTS dirs)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${dir})
    if(rel MATCHES "(^|/)ui$" OR rel STREQUAL "mainwin")
      continue()
    endif()
    foreach(t IN LISTS targets)
      zep_widget_users(${t} uses)
      if(uses)
        message(FATAL_ERROR "${t} (src/${rel}) links Qt Widgets; only ui/ folders, mainwin and the programs may")
      endif()
      get_target_property(sources ${t} SOURCES)
      foreach(src IN LISTS sources)
        if(NOT IS_ABSOLUTE ${src})
          set(src ${dir}/${src})
        endif()
        file(STRINGS ${src} widgetIncludes
             REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](QtWidgets/|QtPrintSupport/|[a-z]+/ui/|mainwin/)")
        if(widgetIncludes)
          list(GET widgetIncludes 0 first)
          string(STRIP "${first}" first)
          message(FATAL_ERROR "${src} (library ${t}) includes a widget header: ${first}; only ui/ folders, mainwin and the programs may")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
