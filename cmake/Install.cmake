# What `make install` puts under the prefix, and how `make uninstall` takes
# it away again: the two programs into the binary directory, the names under
# which shrinkle expands as links to it, and the manual pages. Both rules are
# made from the lists below, so they cannot drift apart.
include(GNUInstallDirs)

set(skrivel_installed_programs skrivel shrinkle)
# shrinkle chooses what to do by the name it was started under.
set(skrivel_program_links unshrinkle shrinklecat)
set(skrivel_manual_pages skrivel.1 shrinkle.1)

install(TARGETS ${skrivel_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(link ${skrivel_program_links})
  # Relative, so that the tree still works when DESTDIR stages it elsewhere.
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${link}\")
    message(STATUS \"Installing: \${link} -> shrinkle\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK shrinkle \"\${link}\" SYMBOLIC)")
endforeach()
foreach(page ${skrivel_manual_pages})
  install(FILES ${PROJECT_SOURCE_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Removes every file named above from DESTDIR and the prefix given to the
# script (the configured prefix when none is), leaving the directories.
set(skrivel_uninstalled_files)
foreach(name ${skrivel_installed_programs} ${skrivel_program_links})
  list(APPEND skrivel_uninstalled_files ${CMAKE_INSTALL_BINDIR}/${name})
endforeach()
foreach(page ${skrivel_manual_pages})
  list(APPEND skrivel_uninstalled_files ${CMAKE_INSTALL_MANDIR}/man1/${page})
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/uninstall.cmake "
if(NOT DEFINED PREFIX)
  set(PREFIX \"${CMAKE_INSTALL_PREFIX}\")
endif()
foreach(file ${skrivel_uninstalled_files})
  set(path \"\$ENV{DESTDIR}\${PREFIX}/\${file}\")
  if(EXISTS \"\${path}\" OR IS_SYMLINK \"\${path}\")
    message(STATUS \"Removing: \${path}\")
    file(REMOVE \"\${path}\")
  endif()
endforeach()
")
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/uninstall.cmake)
