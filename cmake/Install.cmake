# cmake --install: krvhost and krvplc in bin/, libkrv.so, libkrvbase.so,
# libkrvmachine.so, the module's dialog library libkrvui.so, the host's window
# library libkrvhostgui.so and
# the folder libraries libkrv_<folder>_shared.so in lib/, the host's string table and bitmaps in share/krv/ and the example
# installation (the template of new installations) in share/krv/examples/krv.
# The installed programs find all of it relative to themselves, so that the
# installed tree can be moved as a whole.
#
# Each of them is linked with the search path it is installed with, written
# relative to itself so that it holds in the build tree as well (the programs
# and libkrv.so stand one folder below the libraries there). Left to CMake,
# the build tree's path would end in an empty entry kept free for the install
# step, and an empty entry means the current directory: every start would look
# for its libraries there first, and load any of that name it finds.
set_target_properties(krvhost krvplc PROPERTIES INSTALL_RPATH "$ORIGIN/../lib:$ORIGIN/.." BUILD_WITH_INSTALL_RPATH ON)
set_target_properties(krv krvhostgui krvui PROPERTIES INSTALL_RPATH "$ORIGIN:$ORIGIN/.." BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS krvhost krvplc RUNTIME DESTINATION bin)
set_target_properties(krvmachine PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS krv krvbase krvmachine krvui krvhostgui LIBRARY DESTINATION lib)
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
