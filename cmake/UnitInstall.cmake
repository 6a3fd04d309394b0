# `cmake --install` and the .deb of CPack: unitsim with the unit's modules, the default image, the
# font, a man page and bash completion, in a tree that can be moved (sim/unit/parts.h):
#   bin/unitsim                      lib/libunithost.so
#   lib/unitsim/modules/*.so         share/unitsim/image/default/
#   share/unitsim/fonts/             share/man/man1/unitsim.1.gz
#   share/bash-completion/completions/unitsim

install(TARGETS unitsim RUNTIME DESTINATION bin)
install(TARGETS Backeye Digipad SipManager Notepad ${UNIT_SIM_PROGRAMS} LIBRARY DESTINATION lib/unitsim/modules)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sim/image/default DESTINATION share/unitsim/image)
install(FILES ${UNIT_FONT_DIR}/DejaVuSans.ttf DESTINATION share/unitsim/fonts)
if(EXISTS /usr/share/doc/fonts-dejavu-core/copyright)
  install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION share/unitsim/fonts RENAME DejaVu-LICENSE)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/sim/frontend/unitsim.bash DESTINATION share/bash-completion/completions
        RENAME unitsim)

# The man page, from the help texts of the program just built.
set(man_page ${PROJECT_BINARY_DIR}/unitsim.1)
add_custom_command(OUTPUT ${man_page} ${man_page}.gz
  COMMAND ${CMAKE_COMMAND} -DUNITSIM=$<TARGET_FILE:unitsim> -DOUT=${man_page} -DVERSION=${PROJECT_VERSION}
          -P ${PROJECT_SOURCE_DIR}/cmake/UnitManPage.cmake
  DEPENDS unitsim ${PROJECT_SOURCE_DIR}/cmake/UnitManPage.cmake
  COMMENT "Writing the man page of unitsim from its help")
add_custom_target(unitsim_man ALL DEPENDS ${man_page}.gz)
# What scripts/unitsim builds is what `cmake --install` installs.
add_dependencies(unitsim_all unitsim_man)
install(FILES ${man_page}.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME unitsim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulated unit with the camera viewer Backeye and the keyboard Digipad")
set(CPACK_PACKAGE_DESCRIPTION "unitsim runs a simulated Windows CE 5.0 unit with its 800 x 480 touch screen, the
camera viewer Backeye and the on-screen keyboard Digipad: a showcase, scenario scripts with JUnit
reports for CI, random soaks of the unit, and the unit's screen in a window.")
set(CPACK_PACKAGE_CONTACT "The unitsim developers")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A package ships its programs and libraries stripped of the build's debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)

if(BUILD_TESTING)
  add_test(NAME install.relocatable COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/relocate.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(install.relocatable PROPERTIES TIMEOUT 300)
  find_program(DPKG_DEB dpkg-deb)
  if(DPKG_DEB)
    add_test(NAME install.package COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/package.sh ${PROJECT_BINARY_DIR})
    set_tests_properties(install.package PROPERTIES TIMEOUT 300)
  endif()
endif()
