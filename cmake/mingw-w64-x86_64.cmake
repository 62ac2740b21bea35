# Cross build for 64-bit Windows with Debian's MinGW-w64 (win32 thread flavour: the programs
# are single-threaded and so need no pthread emulation).
# Usage: cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ko_mingw_prefix x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${ko_mingw_prefix}-g++-win32 ${ko_mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ko_mingw_prefix}-gcc-win32 ${ko_mingw_prefix}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${ko_mingw_prefix}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ko_mingw_prefix})

# Headers and libraries come from the target tree only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets ctest and the tests start the .exe files through Wine.
find_program(KO_WINE NAMES wine)
if(KO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KO_WINE})
endif()
