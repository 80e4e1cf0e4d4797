# Cross-compiling for Windows x64 with MinGW-w64 (posix threads) on Debian; used by
# scripts/windows for the dependencies and the programs. PAYSUM_WIN_PREFIX names the folder
# the Windows builds of Qt, ICU, SQLite and libxlsxwriter are installed in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR /usr/bin/${_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${_triple}-ranlib CACHE FILEPATH "")

# Try-compiles run in their own projects: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PAYSUM_WIN_PREFIX)
if(NOT PAYSUM_WIN_PREFIX AND DEFINED ENV{PAYSUM_WIN_PREFIX})
  set(PAYSUM_WIN_PREFIX $ENV{PAYSUM_WIN_PREFIX})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
if(PAYSUM_WIN_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${PAYSUM_WIN_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${PAYSUM_WIN_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine.
find_program(_wine NAMES wine wine64)
if(_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_wine})
endif()
