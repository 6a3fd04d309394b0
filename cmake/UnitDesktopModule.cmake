# Desktop modules, for this repository's desktop build (cmake/UnitDesktop.cmake) and for an outside
# project configured with the installed SDK's toolchain file:
#   unit_add_program(<name> SOURCES <files...> [RC <script.rc>] [RC_INCLUDE_DIRS <dirs...>] [DEPENDS <targets...>])
#   unit_add_dll(<name> SOURCES <files...> DEF <exports.def> [RC <script.rc>] [...])
# (also as unit_add_desktop_program and unit_add_desktop_dll). The arguments are those of the unit's
# functions (cmake/UnitModule.cmake); CHAR16 is accepted and changes nothing, since the desktop's
# wchar_t is 16 bits. The module links `handheld`, the library of the handheld platform's calls.
include_guard(GLOBAL)
enable_language(RC)

# A static library of the project's own that goes into modules links `unit_device`, as on the unit.
if(NOT TARGET unit_device)
  add_library(unit_device INTERFACE)
  target_link_libraries(unit_device INTERFACE handheld)
  if(UNIT_DESKTOP_PRELUDE)
    target_compile_options(unit_device INTERFACE "$<$<COMPILE_LANGUAGE:C,CXX>:SHELL:-include ${UNIT_DESKTOP_PRELUDE}>")
    target_include_directories(unit_device INTERFACE ${UNIT_DESKTOP_DEVICE_INCLUDE_DIR})
    target_compile_definitions(unit_device INTERFACE UNIT_DEVICE_PROGRAM)
  endif()
endif()

if(NOT DEFINED UNIT_MODULE_DIR)
  set(UNIT_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
endif()
# One file a program: the C and C++ runtimes are linked in, so Wine needs no DLLs of the compiler.
add_link_options(-static)

# A desktop program (a Windows-subsystem .exe entered at wWinMain) or DLL, in UNIT_MODULE_DIR. Its
# sources see platform/desktop/wince.h: the desktop SDK and wince/handheld.h, never the stand-in;
# with UNIT_DESKTOP_PRELUDE (the installed SDK's) every source includes that header first, so that
# a program written for the device finds the handheld platform's calls behind <windows.h>, and
# platform/desktop/device gives the device's header names that the desktop SDK does not have.
function(_unit_desktop_module name kind)
  cmake_parse_arguments(MOD "CHAR16" "RC;DEF" "SOURCES;RC_INCLUDE_DIRS;DEPENDS" ${ARGN})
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
  target_link_libraries(${name} PRIVATE unit_device)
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

# The same, by the names that say which platform they build for.
function(unit_add_desktop_program name)
  _unit_desktop_module(${name} program ${ARGN})
endfunction()

function(unit_add_desktop_dll name)
  _unit_desktop_module(${name} dll ${ARGN})
endfunction()

