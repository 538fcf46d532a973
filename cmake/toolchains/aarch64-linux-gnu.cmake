# A 64-bit ARM Linux build from an x86-64 machine: Debian's cross compiler
# against an arm64 sysroot that scripts/cross unpacks from Debian's own arm64
# packages (no multiarch install, so the host's amd64 libraries stay as they
# are). Programs built here run through qemu's user mode, which is how CTest
# and GoogleTest's test discovery start them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The sysroot sits beside the build folders, so wiping one build keeps it.
if(NOT WEBFLING_SYSROOT)
  if(DEFINED ENV{WEBFLING_SYSROOT})
    set(WEBFLING_SYSROOT "$ENV{WEBFLING_SYSROOT}")
  else()
    get_filename_component(WEBFLING_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/sysroot-arm64" ABSOLUTE)
  endif()
endif()
if(NOT EXISTS "${WEBFLING_SYSROOT}/usr/include/SDL2/SDL.h")
  message(FATAL_ERROR "no arm64 sysroot at ${WEBFLING_SYSROOT}: run scripts/cross arm64, which makes it")
endif()
set(WEBFLING_SYSROOT "${WEBFLING_SYSROOT}" CACHE PATH "The arm64 sysroot the cross build compiles and runs against")
set(CMAKE_SYSROOT "${WEBFLING_SYSROOT}")

# Libraries, headers and CMake packages only from the sysroot; programs (the
# compiler, pkg-config) from the host.
set(CMAKE_FIND_ROOT_PATH "${WEBFLING_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${WEBFLING_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${WEBFLING_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${WEBFLING_SYSROOT}/usr/share/pkgconfig")

# -L: the guest's loader and libraries (and Mesa's drivers, which it opens by
# absolute path) come from the sysroot.
find_program(WEBFLING_QEMU qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${WEBFLING_QEMU};-L;${WEBFLING_SYSROOT}")
