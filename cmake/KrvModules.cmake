# Builds one static library krv_<folder> per subsystem folder from the sources
# found there, and one GoogleTest program per folder's tests/ directory,
# registered with CTest as a single test.
#
# Dependencies run one way, in the order of the folders: each krv_<folder>
# links the folder libraries before it and no others, so a reference to a
# later folder does not link. The lowest folders (KRV_BASE_FOLDERS: the
# platform layer, the foundation and the frame with the manager's class) make
# up krvbase, the one shared library that the host and the module both link,
# so that each of their classes and runtime-class registrations exists once in
# the process. The folders above it link krvbase.
#
# Libraries are linked whole (whole-archive): classes that register
# themselves for creation by name (archives name them), and the services a
# higher folder installs for a lower one, must be present even when no code
# names them. The test programs and benchmarks of the folders above krvbase
# link one shared library per folder instead (krv_<folder>_shared), so that a
# changed source relinks a library, not every program; programs do not relink
# when only a shared library they link changed (CMAKE_LINK_DEPENDS_NO_SHARED).

# pugixml is linked from its static archive into krvbase alone, which hands
# its functions to the libraries and programs above it: one library less for
# every program to load, and pugixml's calls among themselves bound inside
# krvbase. The others take only its headers.
add_library(krv_pugixml_headers INTERFACE)
target_include_directories(krv_pugixml_headers SYSTEM INTERFACE
  $<TARGET_PROPERTY:pugixml::static,INTERFACE_INCLUDE_DIRECTORIES>)
set(KRV_EXTERNAL_LIBS krv_pugixml_headers Threads::Threads ${CMAKE_DL_LIBS})
# Folders that the folders after them do not link: the module opens their
# library when it first needs it (the dialogs and views, on Qt), so that a
# host without a window loads no toolkit. The folders after such a folder
# link the ones before it.
set(KRV_LOADED_FOLDERS ui)
set(KRV_BASE_FOLDERS platform foundation frame)

# Extra libraries a folder needs beyond the common ones: krv_link_<folder>.
# The platform layer opens the ODBC driver manager when it first connects to
# a database (platform/OdbcLibrary.cpp), and brings pugixml's archive.
set(krv_link_platform fmt::fmt pugixml::static)
# Include folders a folder's own sources need: krv_include_<folder>. The
# platform layer opens cairo when it first draws (platform/CairoLibrary.cpp).
set(krv_include_platform ${CAIRO_INCLUDE_DIRS})
# The contour tessellation uses GLU's polygon tessellator from its static
# archive, so that the base library needs no OpenGL library: only the
# tessellator's objects are linked, and krvbase keeps their names to itself.
set(krv_link_foundation ${KRV_GLU_TESSELLATOR})
set(krv_link_ui Qt6::Widgets Qt6::OpenGLWidgets OpenGL::GL PkgConfig::GLU)
# Extra libraries of a folder's test program: krv_testlink_<folder>.
set(krv_testlink_ui Qt6::Test)
# The module's tests use the dialogs directly: the dialog library is loaded
# with the program.
set(krv_testlink_module krv_ui_shared)

# Sources in a folder that belong to a target of their own, not to krv_<folder>.
set(KRV_FOLDER_LIB_EXCLUDE ${CMAKE_SOURCE_DIR}/module/ModuleInfo.cpp)

# The functions that "krvhost start" runs lie side by side at the front of
# the code of the libraries and the program it loads (cmake/start-order.ld,
# written by tools/make-start-order.py): the kernel maps the pages a start
# touches in a handful of faults instead of dozens.
set(KRV_START_ORDER ${CMAKE_SOURCE_DIR}/cmake/start-order.ld)
function(krv_start_order target)
  target_link_options(${target} PRIVATE "LINKER:-T,${KRV_START_ORDER}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KRV_START_ORDER})
endfunction()

function(krv_add_folders)
  set(below "")
  set(last_base "")
  foreach(folder IN LISTS KRV_BASE_FOLDERS)
    if(folder IN_LIST ARGN AND EXISTS ${CMAKE_SOURCE_DIR}/${folder})
      set(last_base ${folder})
    endif()
  endforeach()

  set(built "")
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "KRV_FOLDERS lists ${folder}, which does not exist")
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(REMOVE_ITEM srcs ${KRV_FOLDER_LIB_EXCLUDE})
    if(NOT srcs)
      continue()
    endif()
    if(folder IN_LIST KRV_BASE_FOLDERS)
      add_library(krv_${folder} STATIC ${srcs})
    else()
      # Compiled once: the objects go into the static library that the module
      # carries and into a shared library of the folder alone
      # (krv_<folder>_shared, linking the shared libraries of the folders
      # before it) that the test programs and benchmarks link, so that a
      # changed source relinks these two libraries and the module, not every
      # program.
      add_library(krv_${folder}_objects OBJECT ${srcs})
      target_include_directories(krv_${folder}_objects PUBLIC ${CMAKE_SOURCE_DIR})
      target_link_libraries(krv_${folder}_objects PUBLIC ${below_shared} ${KRV_EXTERNAL_LIBS} ${krv_link_${folder}})
      add_library(krv_${folder} STATIC $<TARGET_OBJECTS:krv_${folder}_objects>)
      add_library(krv_${folder}_shared SHARED $<TARGET_OBJECTS:krv_${folder}_objects>)
      target_include_directories(krv_${folder}_shared PUBLIC ${CMAKE_SOURCE_DIR})
      target_link_libraries(krv_${folder}_shared PUBLIC ${below_shared} ${KRV_EXTERNAL_LIBS} ${krv_link_${folder}})
      if(NOT KRV_FUZZ)
        target_link_options(krv_${folder}_shared PRIVATE "-Wl,--no-undefined")
      endif()
      if(NOT folder IN_LIST KRV_LOADED_FOLDERS)
        set(below_shared krv_${folder}_shared)
      endif()
    endif()
    target_include_directories(krv_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
    if(krv_include_${folder})
      target_include_directories(krv_${folder} SYSTEM PRIVATE ${krv_include_${folder}})
    endif()
    target_link_libraries(krv_${folder} PUBLIC ${below} ${KRV_EXTERNAL_LIBS} ${krv_link_${folder}})
    list(APPEND built krv_${folder})
    if(folder STREQUAL last_base)
      add_library(krvbase SHARED)
      target_sources(krvbase PRIVATE ${CMAKE_SOURCE_DIR}/cmake/krvbase.cpp)
      # The folder libraries go into krvbase alone (PRIVATE); what links
      # krvbase gets their headers and the outside libraries they use.
      target_link_libraries(krvbase PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,krv_${folder}>")
      target_include_directories(krvbase PUBLIC ${CMAKE_SOURCE_DIR})
      # GLU's tessellator stays inside krvbase: what links krvbase and uses
      # GLU itself links GLU's shared library. pugixml stays inside it too,
      # its names exported for the libraries above.
      foreach(base IN LISTS KRV_BASE_FOLDERS)
        set(links ${krv_link_${base}})
        list(REMOVE_ITEM links ${KRV_GLU_TESSELLATOR} pugixml::static)
        target_link_libraries(krvbase PUBLIC ${links})
      endforeach()
      target_link_libraries(krvbase PUBLIC ${KRV_EXTERNAL_LIBS})
      # Every symbol resolved at link time; not under clang's sanitizers,
      # whose runtime only the executable carries.
      if(NOT KRV_FUZZ)
        target_link_options(krvbase PRIVATE "-Wl,--no-undefined")
      endif()
      target_link_options(krvbase PRIVATE "LINKER:--exclude-libs,libGLU.a")
      # Its own functions bound inside it at link time (fewer names for the
      # dynamic loader to resolve at every start).
      target_link_options(krvbase PRIVATE "LINKER:-Bsymbolic-functions")
      krv_start_order(krvbase)
      set(below krvbase)
      set(below_shared krvbase)
    elseif(NOT folder IN_LIST KRV_LOADED_FOLDERS)
      set(below "$<LINK_LIBRARY:WHOLE_ARCHIVE,krv_${folder}>")
      if(NOT folder STREQUAL "module")
        set(last_linked ${folder})
      endif()
    endif()
  endforeach()

  # Everything at once, each folder once: for the developer programs,
  # benchmarks and fuzz targets.
  add_library(krvcore INTERFACE)
  target_link_libraries(krvcore INTERFACE ${below_shared})
  foreach(folder IN LISTS KRV_LOADED_FOLDERS)
    if(TARGET krv_${folder}_shared)
      target_link_libraries(krvcore INTERFACE krv_${folder}_shared)
    endif()
  endforeach()

  # libkrvmachine.so: the folders from the machine up to the last one that
  # the module links, once for the module and the libraries it opens.
  if(last_linked)
    add_library(krvmachine SHARED ${CMAKE_SOURCE_DIR}/cmake/krvmachine.cpp)
    target_link_libraries(krvmachine PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,krv_${last_linked}>")
    target_link_libraries(krvmachine PUBLIC krvbase ${KRV_EXTERNAL_LIBS})
    target_include_directories(krvmachine PUBLIC ${CMAKE_SOURCE_DIR})
    # Its own functions and data bound inside it at link time: the module's
    # start resolves thousands of names less. No program links it (only the
    # module's libraries, which make no copies of its data); names that must
    # be one in the process (function-local statics of inline code) stay
    # unique symbols that the loader still binds, and type identity across
    # libraries goes by the type's name.
    target_link_options(krvmachine PRIVATE "LINKER:-Bsymbolic")
    krv_start_order(krvmachine)
    if(NOT KRV_FUZZ)
      target_link_options(krvmachine PRIVATE "-Wl,--no-undefined")
    endif()
  endif()
  # Every shared library stays needed: classes and services register
  # themselves when a library loads, whether or not a program names them.
  target_link_options(krvcore INTERFACE "LINKER:--no-as-needed")
  set(KRV_BUILT_FOLDERS ${built} PARENT_SCOPE)

  foreach(folder IN LISTS ARGN)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
    if(NOT tests OR NOT TARGET krv_${folder})
      continue()
    endif()
    add_executable(${folder}_tests ${tests})
    # krv_test_extra_<folder>: a later folder whose library (which carries
    # this one) the tests link instead, while this folder still reaches it.
    set(linked ${folder})
    if(krv_test_extra_${folder})
      set(linked ${krv_test_extra_${folder}})
    endif()
    if(TARGET krv_${linked}_shared)
      target_link_libraries(${folder}_tests PRIVATE krv_${linked}_shared)
      target_link_options(${folder}_tests PRIVATE "LINKER:--no-as-needed")
    else()
      target_link_libraries(${folder}_tests PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,krv_${linked}>")
    endif()
    target_link_libraries(${folder}_tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${krv_testlink_${folder}})
    if(KRV_TSAN)
      # Locks of std::timed_mutex made visible to ThreadSanitizer.
      target_sources(${folder}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/tsan/PthreadClockLock.cpp)
    endif()
    target_compile_definitions(${folder}_tests PRIVATE
      KRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KRV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${folder} COMMAND ${folder}_tests)
  endforeach()
endfunction()
