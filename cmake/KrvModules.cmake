# Builds one static library per subsystem folder from the sources found there,
# plus krvcore, which carries all of them, and one GoogleTest program per
# folder's tests/ directory, registered with CTest as a single test.

set(KRV_EXTERNAL_LIBS pugixml::pugixml Threads::Threads ${CMAKE_DL_LIBS})

# Extra libraries a folder needs beyond the common ones: krv_link_<folder>.
set(krv_link_platform fmt::fmt)
set(krv_link_foundation PkgConfig::GLU)

# A link group that lets the GNU linker resolve references between the
# subsystem libraries in both directions.
set(CMAKE_LINK_GROUP_USING_cross_refs "LINKER:--start-group" "LINKER:--end-group")
set(CMAKE_LINK_GROUP_USING_cross_refs_SUPPORTED TRUE)

function(krv_add_folders)
  set(built "")
  foreach(folder IN LISTS ARGN)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    add_library(krv_${folder} STATIC ${srcs})
    target_include_directories(krv_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(krv_${folder} PUBLIC ${built} ${KRV_EXTERNAL_LIBS} ${krv_link_${folder}})
    list(APPEND built krv_${folder})
  endforeach()

  # Subsystems above the foundation call each other freely, so krvcore links
  # them as one group to resolve references in both directions.
  add_library(krvcore INTERFACE)
  target_link_libraries(krvcore INTERFACE "$<LINK_GROUP:cross_refs,${built}>")
  target_link_libraries(krvcore INTERFACE ${KRV_EXTERNAL_LIBS})
  set(KRV_BUILT_FOLDERS ${built} PARENT_SCOPE)

  foreach(folder IN LISTS ARGN)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
    if(NOT tests)
      continue()
    endif()
    add_executable(${folder}_tests ${tests})
    if(folder STREQUAL "platform" OR folder STREQUAL "foundation")
      target_link_libraries(${folder}_tests PRIVATE krv_${folder})
    else()
      target_link_libraries(${folder}_tests PRIVATE krvcore)
    endif()
    target_link_libraries(${folder}_tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${folder}_tests PRIVATE
      KRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KRV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${folder} COMMAND ${folder}_tests)
  endforeach()
endfunction()
