# `cmake --install` and the two .deb packages of CPack, in a tree that can be moved
# (sim/unit/parts.h). The package unitsim:
#   bin/unitsim                      lib/unitsim/host/libunithost.so (private: no SONAME, no ldconfig)
#   lib/unitsim/host/unitsim_media.so (FFmpeg, V4L2, libpng and libjpeg for the camera and --video)
#   lib/unitsim/host/unithost_symbols.so (libdw, for the functions, files and lines of crash reports)
#   lib/unitsim/host/unitsim_pattern.so (RE2, for the checks' regular expressions)
#   lib/unitsim/host/unitsim_window.so (SDL, for `unitsim interactive`)
#   lib/unitsim/modules/*.so         share/unitsim/image/default/
#   share/man/man1/unitsim.1.gz      share/bash-completion/completions/unitsim
#   share/doc/unitsim/               (copyright, changelog, the guide and the language)
# The font is the system's DejaVu Sans (fonts-dejavu-core). The package unitsim-dev is the SDK:
#   bin/unitrc                       share/man/man1/unitrc.1.gz
#   include/unit/                    lib/cmake/UnitSDK/
#   share/unitsim/handheld/          share/doc/unitsim-dev/
#   share/unitsim/gdb/unit.py        (the unit's view for gdb)

install(TARGETS unitsim RUNTIME DESTINATION bin)
install(TARGETS unitsim_media unithost_symbols unitsim_pattern unitsim_window LIBRARY DESTINATION lib/unitsim/host)
install(TARGETS Backeye Digipad SipManager Notepad ${UNIT_SIM_PROGRAMS} LIBRARY DESTINATION lib/unitsim/modules)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sim/image/default DESTINATION share/unitsim/image)
install(FILES ${PROJECT_SOURCE_DIR}/sim/frontend/commands/unitsim.bash DESTINATION share/bash-completion/completions
        RENAME unitsim)

# Files gzipped as Debian's policy wants them.
function(unit_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${output} -P ${PROJECT_SOURCE_DIR}/cmake/UnitGzip.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/UnitGzip.cmake VERBATIM)
endfunction()
unit_gzip(${PROJECT_SOURCE_DIR}/cmake/deb/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
unit_gzip(${PROJECT_SOURCE_DIR}/tools/unitrc/unitrc.1 ${PROJECT_BINARY_DIR}/unitrc.1.gz)
add_custom_target(unitsim_package_files ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_BINARY_DIR}/unitrc.1.gz)

# The documents the man page points at, with the pictures they show.
set(guide_images unitsim-turned.png unitsim-keyboard.png unitsim-window-camera.png unitsim-window-typing.png
    unitsim-camera-street.png unitsim-camera-turned-mirrored.png)
list(TRANSFORM guide_images PREPEND ${PROJECT_SOURCE_DIR}/docs/images/)
foreach(package unitsim unitsim-dev)
  if(package STREQUAL "unitsim")
    set(component runtime)
  else()
    set(component dev)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/deb/copyright ${PROJECT_BINARY_DIR}/changelog.gz
          DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/docs/unitsim.md ${PROJECT_SOURCE_DIR}/docs/scenarios.md DESTINATION share/doc/unitsim)
install(FILES ${guide_images} DESTINATION share/doc/unitsim/images)
install(FILES ${PROJECT_SOURCE_DIR}/docs/api.md DESTINATION share/doc/unitsim-dev COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/unitrc.1.gz DESTINATION share/man/man1 COMPONENT dev)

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
set(CPACK_PACKAGE_CONTACT "The unitsim developers <developers@unitsim.example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME unitsim)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "fonts-dejavu-core")
# Each description's first line is its package's synopsis.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "simulated unit with the camera viewer Backeye and the keyboard Digipad
unitsim runs a simulated Windows CE 5.0 unit with its 800 x 480 touch screen,
the camera viewer Backeye and the on-screen keyboard Digipad: a showcase,
scenario scripts with JUnit reports for CI, random soaks of the unit, and the
unit's screen in a window.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME unitsim-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "unitsim (= ${PROJECT_VERSION}), cmake")
set(CPACK_DEBIAN_DEV_DESCRIPTION "SDK for programs and drivers of the simulated unit
The platform's declarations, the stand-in's loader formats, the resource
compiler unitrc and the CMake package UnitSDK (find_package(UnitSDK),
unit_add_program, unit_add_dll), with which programs for the unit are built
outside unitsim.")
# A package ships its programs and libraries stripped of the build's debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)

if(BUILD_TESTING)
  add_test(NAME install.relocatable COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/relocate.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(install.relocatable PROPERTIES TIMEOUT 300)
  find_program(DPKG_DEB dpkg-deb)
  if(DPKG_DEB)
    # The soak from the package: 50 seeds; 5 in the sanitizers' builds, which run several times
    # slower and are never what is shipped.
    set(package_soak 50)
    if(UNIT_SANITIZE)
      set(package_soak 5)
    endif()
    add_test(NAME install.package
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/package.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
                     ${package_soak})
    set_tests_properties(install.package PROPERTIES TIMEOUT 300)
  endif()
endif()
