# unit_target_resources(<target> <script.rc> [INCLUDE_DIRS <dirs...>] [DEPENDS <targets...>])
#
# Compiles a resource script with unitrc at build time and adds the generated source to the target,
# which then carries the table the unit's loader reads (host/loader/resource_format.h). Headers and
# the files that the script names are searched in the script's folder, then in INCLUDE_DIRS; unitrc
# writes a depfile, so a change to any of them rebuilds the table. DEPENDS names targets that make
# such files (generated bitmaps, say) and must run first. The target's UNIT_RESOURCE_DEPFILES
# property lists the depfiles.
include_guard(GLOBAL)

if(NOT DEFINED UNIT_RC_COMMAND)
  set(UNIT_RC_COMMAND unitrc)
endif()
if(NOT DEFINED UNIT_HOST_INCLUDE_DIR)
  set(UNIT_HOST_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/host)
endif()

function(unit_target_resources target script)
  cmake_parse_arguments(RES "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(script "${script}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(name "${script}" NAME_WE)
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(out ${gen}/${name}_rc.cpp)
  file(MAKE_DIRECTORY ${gen})
  set(includes "")
  foreach(dir IN LISTS RES_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND includes -I ${dir})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${UNIT_RC_COMMAND} ${includes} -o ${out} --depfile ${out}.d ${script}
    DEPENDS ${UNIT_RC_COMMAND} ${script} ${RES_DEPENDS}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${name}.rc"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  # The generated source needs the format header; the target's own sources need not see host/.
  set_source_files_properties(${out} TARGET_DIRECTORY ${target} PROPERTIES
    INCLUDE_DIRECTORIES ${UNIT_HOST_INCLUDE_DIR})
  set_property(TARGET ${target} APPEND PROPERTY UNIT_RESOURCE_DEPFILES ${out}.d)
  if(RES_DEPENDS)
    add_dependencies(${target} ${RES_DEPENDS})
  endif()
endfunction()
