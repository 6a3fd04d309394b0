# The second platform: the components built for the desktop with the mingw-w64 SDK, and the
# conformance tests built as desktop programs, run under Wine (the `mingw` preset).
#
# The same viewer/ and keyboard/ build files are read as on the unit: unit_add_program and
# unit_add_dll (cmake/UnitDesktopModule.cmake, which the SDK installs too) and unit_add_icon below
# make desktop modules of them. Resource scripts go through
# windres, a DLL's export list is its .def file, and the build-time tools (layergen, iconpack) are
# built for this machine in a tree of their own (native/) and run from there.
include_guard(GLOBAL)
include(ExternalProject)
include(UnitDesktopModule)
enable_testing()

set(UNIT_NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
set(UNIT_LAYERGEN ${UNIT_NATIVE_DIR}/tools/layergen/layergen)
set(UNIT_ICONPACK ${UNIT_NATIVE_DIR}/tools/iconpack/iconpack)
ExternalProject_Add(native_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${UNIT_NATIVE_DIR}
  CMAKE_ARGS -DUNIT_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target layergen iconpack
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${UNIT_LAYERGEN} ${UNIT_ICONPACK})

# The keyboard's layer images, as the unit's build draws them.
set(DIGIPAD_LAYER_DIR ${CMAKE_BINARY_DIR}/keyboard/layers)
set(layer_fonts ${UNIT_FONT_DIR}/DejaVuSans.ttf ${UNIT_FONT_DIR}/DejaVuSansCondensed.ttf)
add_custom_command(
  OUTPUT ${DIGIPAD_LAYER_DIR}/latin.bmp ${DIGIPAD_LAYER_DIR}/cyrillic.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DIGIPAD_LAYER_DIR}
  COMMAND ${UNIT_LAYERGEN} --latin ${DIGIPAD_LAYER_DIR}/latin.bmp --cyrillic ${DIGIPAD_LAYER_DIR}/cyrillic.bmp
          --font-dir ${UNIT_FONT_DIR}
  DEPENDS native_tools ${UNIT_LAYERGEN} ${layer_fonts}
  COMMENT "Drawing the keyboard's layer images"
  VERBATIM)
add_custom_target(digipad_layers DEPENDS ${DIGIPAD_LAYER_DIR}/latin.bmp ${DIGIPAD_LAYER_DIR}/cyrillic.bmp)

function(unit_add_icon target picture output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${UNIT_ICONPACK} ${picture} ${output}
    DEPENDS native_tools ${UNIT_ICONPACK} ${picture}
    COMMENT "Making icon ${output}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
endfunction()

add_subdirectory(${PROJECT_SOURCE_DIR}/platform/desktop ${CMAKE_BINARY_DIR}/platform/desktop)
add_subdirectory(${PROJECT_SOURCE_DIR}/viewer ${CMAKE_BINARY_DIR}/viewer)
add_subdirectory(${PROJECT_SOURCE_DIR}/keyboard ${CMAKE_BINARY_DIR}/keyboard)
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/desktop ${CMAKE_BINARY_DIR}/tests/desktop)
