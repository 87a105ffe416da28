# Builds one static library per subsystem folder from the sources found there,
# plus krvcore, which carries all of them, and one GoogleTest program per
# folder's tests/ directory, registered with CTest as a single test.

set(KRV_EXTERNAL_LIBS pugixml::pugixml Threads::Threads ${CMAKE_DL_LIBS})

# Extra libraries a folder needs beyond the common ones: krv_link_<folder>.
set(krv_link_platform fmt::fmt odbc PkgConfig::CAIRO)
set(krv_link_foundation PkgConfig::GLU)
set(krv_link_ui Qt6::Widgets)
# Extra libraries of a folder's test program: krv_testlink_<folder>.
set(krv_testlink_ui Qt6::Test)

function(krv_add_folders)
  set(built "")
  foreach(folder IN LISTS ARGN)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    add_library(krv_${folder} STATIC ${srcs})
    target_include_directories(krv_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
    # Folders do not link each other here: krvcore brings them together.
    target_link_libraries(krv_${folder} PUBLIC ${KRV_EXTERNAL_LIBS} ${krv_link_${folder}})
    list(APPEND built krv_${folder})
  endforeach()

  # krvcore takes every object file of the subsystem libraries: classes that
  # register themselves for creation by name (archives name them) must be
  # there even when no code names them, and the subsystems above the
  # foundation call each other in both directions.
  add_library(krvcore INTERFACE)
  target_link_libraries(krvcore INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${built}>")
  target_link_libraries(krvcore INTERFACE ${KRV_EXTERNAL_LIBS})
  set(KRV_BUILT_FOLDERS ${built} PARENT_SCOPE)

  foreach(folder IN LISTS ARGN)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
    if(NOT tests)
      continue()
    endif()
    add_executable(${folder}_tests ${tests})
    if(folder STREQUAL "platform")
      target_link_libraries(${folder}_tests PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,krv_platform>")
    elseif(folder STREQUAL "foundation")
      target_link_libraries(${folder}_tests PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,krv_platform,krv_foundation>")
    else()
      target_link_libraries(${folder}_tests PRIVATE krvcore)
    endif()
    target_link_libraries(${folder}_tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${krv_testlink_${folder}})
    target_compile_definitions(${folder}_tests PRIVATE
      KRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KRV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${folder} COMMAND ${folder}_tests)
  endforeach()
endfunction()
