# The second platform: the components built for the desktop with the mingw-w64 SDK, and the
# conformance tests built as desktop programs, run under Wine (the `mingw` preset).
#
# The same viewer/ and keyboard/ build files are read as on the unit: unit_add_program,
# unit_add_dll and unit_add_icon below make desktop modules of them. Resource scripts go through
# windres, a DLL's export list is its .def file, and the build-time tools (layergen, iconpack) are
# built for this machine in a tree of their own (native/) and run from there.
include_guard(GLOBAL)
include(ExternalProject)
enable_language(RC)
enable_testing()

set(UNIT_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
# One file a program: the C and C++ runtimes are linked in, so Wine needs no DLLs of the compiler.
add_link_options(-static)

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

# A desktop program (a Windows-subsystem .exe entered at wWinMain) or DLL, in UNIT_MODULE_DIR. Its
# sources see platform/desktop/wince.h: the desktop SDK and wince/handheld.h, never the stand-in.
function(_unit_desktop_module name kind)
  cmake_parse_arguments(MOD "" "RC;DEF" "SOURCES;RC_INCLUDE_DIRS;DEPENDS" ${ARGN})
  if(kind STREQUAL "program")
    add_executable(${name} WIN32 ${MOD_SOURCES})
    target_link_options(${name} PRIVATE -municode)
  else()
    if(MOD_DEF)
      get_filename_component(def "${MOD_DEF}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    add_library(${name} SHARED ${MOD_SOURCES} ${def})
    set_target_properties(${name} PROPERTIES PREFIX "")
  endif()
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${UNIT_MODULE_DIR} LIBRARY_OUTPUT_DIRECTORY ${UNIT_MODULE_DIR})
  target_link_libraries(${name} PRIVATE handheld)
  if(MOD_RC)
    get_filename_component(rc "${MOD_RC}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(rc_dir "${rc}" DIRECTORY)
    target_sources(${name} PRIVATE ${rc})
    set(rc_includes ${rc_dir})
    foreach(dir IN LISTS MOD_RC_INCLUDE_DIRS)
      get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND rc_includes ${dir})
    endforeach()
    set_source_files_properties(${rc} TARGET_DIRECTORY ${name} PROPERTIES INCLUDE_DIRECTORIES "${rc_includes}")
  endif()
  if(MOD_DEPENDS)
    add_dependencies(${name} ${MOD_DEPENDS})
  endif()
endfunction()

function(unit_add_program name)
  _unit_desktop_module(${name} program ${ARGN})
endfunction()

function(unit_add_dll name)
  _unit_desktop_module(${name} dll ${ARGN})
endfunction()

add_subdirectory(${PROJECT_SOURCE_DIR}/platform/desktop ${CMAKE_BINARY_DIR}/platform/desktop)
add_subdirectory(${PROJECT_SOURCE_DIR}/viewer ${CMAKE_BINARY_DIR}/viewer)
add_subdirectory(${PROJECT_SOURCE_DIR}/keyboard ${CMAKE_BINARY_DIR}/keyboard)
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/desktop ${CMAKE_BINARY_DIR}/tests/desktop)
