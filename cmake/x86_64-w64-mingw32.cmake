# Toolchain of the desktop build: the mingw-w64 compilers for 64-bit Windows, with the POSIX
# thread model (the C++ library's threads and locks work), against the installed mingw-w64 SDK.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(UNIT_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${UNIT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UNIT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${UNIT_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${UNIT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/UnitSDKConfig.cmake)
  # Installed with the SDK: an outside project's find_package(UnitSDK) finds it here, outside the
  # desktop SDK's root, and needs the compilers alone.
  set(UnitSDK_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE PATH "The UnitSDK package")
  if(NOT EXISTS /usr/bin/${CMAKE_CXX_COMPILER})
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} is missing: install Debian's g++-mingw-w64-x86-64-posix "
                        "(and wine to run the programs)")
  endif()
elseif(NOT EXISTS /usr/bin/${CMAKE_CXX_COMPILER} OR NOT EXISTS /usr/lib/wine/wine64 OR NOT EXISTS /usr/src/googletest)
  # A fresh machine gets the SDK, the compilers and Wine the way scripts/setup installs them.
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/setup RESULT_VARIABLE setup_result)
  if(setup_result)
    message(FATAL_ERROR "scripts/setup could not install the desktop's SDK and Wine")
  endif()
endif()
