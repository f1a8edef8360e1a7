# Shared part of the MinGW-w64 toolchain files; the including file sets MINGW_TRIPLET.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries come from the MinGW sysroot and from the folders given in CMAKE_FIND_ROOT_PATH
# (scripts/build-windows adds its prefix of cross-built libraries).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked statically (C and C++ runtimes, winpthreads), so that the executables and
# the plug-in run without any MinGW DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# ctest runs the cross-built programs under Wine. Debian's "wine" starts the 32-bit loader;
# 64-bit programs need the 64-bit loader where the 32-bit one cannot run.
if(NOT DEFINED QUORVANE_WINE)
  find_program(QUORVANE_WINE NAMES ${MINGW_WINE_LOADER} PATHS /usr/lib/wine NO_DEFAULT_PATH)
  if(NOT QUORVANE_WINE)
    find_program(QUORVANE_WINE NAMES wine)
  endif()
endif()
if(QUORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${QUORVANE_WINE})
endif()

# zlib from the MinGW sysroot as its static library, not the import library of its DLL.
set(ZLIB_USE_STATIC_LIBS ON)
