# Building programs and DLLs for the unit.
#
#   unit_add_program(<name> SOURCES <files...> [RC <script.rc>] [RC_INCLUDE_DIRS <dirs...>] [DEPENDS <targets...>]
#                    [CHAR16])
#   unit_add_dll(<name> SOURCES <files...> DEF <exports.def> [RC <script.rc>] [RC_INCLUDE_DIRS <dirs...>] [DEPENDS ...]
#                [CHAR16])
#
# A module is a host shared object named after the module ("Backeye.exe.so", "Digipad.dll.so") in
# UNIT_MODULE_DIR, where the unit's loader finds it. Its sources, C or C++, see only the platform
# declarations: wince.h, and the device's header names (<windows.h>, <tchar.h>, ...) in device/.
# They are compiled as on the device, with a 16-bit wchar_t, so that WCHAR is wchar_t and L"..." is
# UTF-16; CHAR16 keeps the host's wchar_t for sources that hold UTF-16 as char16_t. A module exports
# WinMain (programs) or DllMain and the names of its export list (DLLs), and the tables the loader
# reads (the module's name, exports by ordinal, resources); a program without WinMain is a build
# error.
include_guard(GLOBAL)

# Inside this repository the stand-in is the target `unithost`; an outside project gets the
# exported targets from the UnitSDK package, whose config sets these first.
if(NOT DEFINED UNIT_HOST_TARGET)
  set(UNIT_HOST_TARGET unithost)
endif()
if(NOT DEFINED UNIT_MODULE_DIR)
  set(UNIT_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
endif()
if(NOT DEFINED UNIT_HOST_INCLUDE_DIR)
  set(UNIT_HOST_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/host)
endif()
if(NOT DEFINED UNIT_DEVICE_INCLUDE_DIR)
  set(UNIT_DEVICE_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/platform/device)
endif()
set(UNIT_ENTRY_CHECK ${CMAKE_CURRENT_LIST_DIR}/UnitEntryCheck.cmake)

# How a module's sources are compiled: the platform's headers with the device's names and a 16-bit
# wchar_t. A static library of the project's own that goes into modules links `unit_device` too.
if(NOT TARGET unit_device)
  add_library(unit_device INTERFACE)
  target_link_libraries(unit_device INTERFACE ${UNIT_HOST_TARGET})
  target_include_directories(unit_device INTERFACE ${UNIT_DEVICE_INCLUDE_DIR})
  target_compile_options(unit_device INTERFACE -fshort-wchar)
endif()

function(_unit_module name kind)
  cmake_parse_arguments(MOD "CHAR16" "RC;DEF" "SOURCES;RC_INCLUDE_DIRS;DEPENDS" ${ARGN})
  if(kind STREQUAL "program")
    set(module_name "${name}.exe")
  else()
    set(module_name "${name}.dll")
  endif()
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${name}_module)
  file(MAKE_DIRECTORY ${gen})

  # Export list: ordinal and name of each export, from the .def file.
  set(exports "")
  set(symbols "")
  if(MOD_DEF)
    file(STRINGS ${MOD_DEF} def_lines)
    foreach(line IN LISTS def_lines)
      if(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*@[ \t]*([0-9]+)")
        string(APPEND exports "  {${CMAKE_MATCH_2}, \"${CMAKE_MATCH_1}\"},\n")
        string(APPEND symbols "    ${CMAKE_MATCH_1};\n")
      endif()
    endforeach()
  endif()
  # A program's start: the loader calls __unit_start, which calls WinMain as the program's own
  # sources declare it (LPWSTR is wchar_t* with a 16-bit wchar_t, char16_t* with CHAR16), so that
  # no call crosses the two builds' types. The reference is weak: a program without WinMain links,
  # and the check after the link says what is missing.
  set(start "")
  if(kind STREQUAL "program")
    if(MOD_CHAR16)
      set(text_type char16_t)
    else()
      set(text_type wchar_t)
    endif()
    set(start "struct HINSTANCE__;\n\
extern \"C\" int WinMain(HINSTANCE__*, HINSTANCE__*, ${text_type}*, int) __attribute__((weak));\n\
extern \"C\" __attribute__((visibility(\"default\"))) int __unit_start(HINSTANCE__* instance, char16_t* commandLine,\n\
                                                                     int show) {\n\
  return WinMain(instance, nullptr, reinterpret_cast<${text_type}*>(commandLine), show);\n\
}\n")
  endif()
  file(WRITE ${gen}/module_tables.cpp.in
"// Generated: the module's name and exports for the unit's loader.\n\
#include \"loader/module_format.h\"\n\
static const unit_export kExports[] = {\n${exports}  {0, nullptr}};\n\
extern \"C\" __attribute__((visibility(\"default\"))) const unit_module_info __unit_module = {\n\
  u\"${module_name}\", ${UNIT_MODULE_KIND_${kind}}, kExports};\n${start}")
  file(GENERATE OUTPUT ${gen}/module_tables.cpp INPUT ${gen}/module_tables.cpp.in)
  file(WRITE ${gen}/exports.map "{\n  global:\n    WinMain;\n    DllMain;\n${symbols}    __unit_*;\n  local: *;\n};\n")

  add_library(${name} MODULE ${MOD_SOURCES} ${gen}/module_tables.cpp)
  # Only the generated tables see the loader's format header; the module's own sources are
  # compiled with the platform declarations alone.
  set_source_files_properties(${gen}/module_tables.cpp TARGET_DIRECTORY ${name} PROPERTIES
    INCLUDE_DIRECTORIES ${UNIT_HOST_INCLUDE_DIR})
  set_target_properties(${name} PROPERTIES
    PREFIX "" OUTPUT_NAME "${module_name}" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${UNIT_MODULE_DIR})
  # The export map alone decides what the module exports (its entry points, its export list and
  # the loader's tables); -Bsymbolic keeps the module's own references inside its own copy.
  if(MOD_CHAR16)
    target_link_libraries(${name} PRIVATE ${UNIT_HOST_TARGET})
    target_include_directories(${name} PRIVATE ${UNIT_DEVICE_INCLUDE_DIR})
  else()
    target_link_libraries(${name} PRIVATE unit_device)
  endif()
  # The C library is named even where nothing of it is called directly (the unit's C runtime is the
  # stand-in's), as a shared object that runs on the system's C runtime should.
  target_link_options(${name} PRIVATE -Wl,--version-script=${gen}/exports.map -Wl,-Bsymbolic)
  target_link_libraries(${name} PRIVATE -Wl,--no-as-needed -l:libc.so.6 -Wl,--as-needed)
  # A fault in the module's code ends its program as the device ends it: the stand-in's handler
  # unwinds the faulting thread from the trapping instruction, and an exception nobody catches is
  # reported with the stack it was thrown from (the stand-in's __wrap___cxa_throw notes it).
  target_compile_options(${name} PRIVATE -fnon-call-exceptions -fasynchronous-unwind-tables)
  target_link_options(${name} PRIVATE -Wl,--wrap=__cxa_throw)
  # Every platform call a module makes must exist; sanitizer runtimes are resolved at load time.
  if(NOT UNIT_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${gen}/exports.map)
  if(kind STREQUAL "program")
    # A WinMain of another shape (the desktop's LPSTR one, say) is another function in C++ and
    # would leave the program without an entry point; the build says so rather than the loader.
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${name}> -DNM=${CMAKE_NM} -P ${UNIT_ENTRY_CHECK}
      VERBATIM)
  endif()
  if(MOD_DEPENDS)
    add_dependencies(${name} ${MOD_DEPENDS})
  endif()
  if(MOD_RC)
    if(COMMAND unit_target_resources)
      unit_target_resources(${name} ${MOD_RC} INCLUDE_DIRS ${MOD_RC_INCLUDE_DIRS} ${UNIT_DEVICE_INCLUDE_DIR}
                            DEPENDS ${MOD_DEPENDS})
    else()
      message(WARNING "unit_target_resources is not available: ${name} is built without resources")
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY UNIT_MODULES ${name})
endfunction()

set(UNIT_MODULE_KIND_program 1)
set(UNIT_MODULE_KIND_dll 2)

function(unit_add_program name)
  _unit_module(${name} program ${ARGN})
endfunction()

function(unit_add_dll name)
  _unit_module(${name} dll ${ARGN})
endfunction()
