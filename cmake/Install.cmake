# cmake --install: krvhost and krvplc in bin/, libkrv.so, libkrvbase.so,
# libkrvmachine.so, the module's dialog library libkrvui.so, the host's window
# library libkrvhostgui.so and
# the folder libraries libkrv_<folder>_shared.so in lib/, the host's string table and bitmaps in share/krv/ and the example
# installation (the template of new installations) in share/krv/examples/krv.
# The installed programs find all of it relative to themselves, so that the
# installed tree can be moved as a whole.
#
# Each of them is linked with the search path of the build tree, written
# relative to itself (the programs and libkrv.so stand one folder below the
# libraries there), and installed with the search path of the installed tree
# written over it. Left to CMake, the build tree's path would end in an empty
# entry kept free for the install step, and an empty entry means the current
# directory: every start would look for its libraries there first, and load
# any of that name it finds. Either tree's path names only the folder that
# holds the libraries: a folder named in vain costs every start a round of
# failed look-ups there. The build tree's path is padded with slashes to the
# length of the installed one, which has to fit into its place.
function(krv_set_install_rpath target build_rpath install_rpath destination)
  string(LENGTH "${build_rpath}" build_length)
  string(LENGTH "${install_rpath}" install_length)
  while(build_length LESS install_length)
    string(APPEND build_rpath "/")
    math(EXPR build_length "${build_length} + 1")
  endwhile()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${build_rpath}" BUILD_WITH_INSTALL_RPATH ON)
  install(CODE "file(RPATH_SET FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
                NEW_RPATH \"${install_rpath}\")")
endfunction()

install(TARGETS krvhost krvplc RUNTIME DESTINATION bin)
set_target_properties(krvmachine PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS krv krvbase krvmachine krvui krvhostgui LIBRARY DESTINATION lib)
foreach(program IN ITEMS krvhost krvplc)
  krv_set_install_rpath(${program} "$ORIGIN/.." "$ORIGIN/../lib" bin)
endforeach()
foreach(library IN ITEMS krv krvhostgui krvui)
  krv_set_install_rpath(${library} "$ORIGIN/.." "$ORIGIN" lib)
endforeach()
# krvplc (and what else links krvcore) needs the folder libraries above
# krvbase as well; they find one another and krvbase beside themselves.
foreach(folder IN LISTS KRV_FOLDERS)
  if(TARGET krv_${folder}_shared)
    set_target_properties(krv_${folder}_shared PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS krv_${folder}_shared LIBRARY DESTINATION lib)
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/examples/host/strings.txt DESTINATION share/krv)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/host/bitmaps DESTINATION share/krv)
# The example's profile database is made per installation, not shipped, nor
# the lock file a command run on the example leaves.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/krv DESTINATION share/krv/examples
        PATTERN Database EXCLUDE PATTERN .krvhost.lock EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/profiledb DESTINATION share/krv/examples)
