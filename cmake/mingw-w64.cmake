# Cross-build for 64-bit Windows with Debian's mingw-w64. The posix thread model
# is needed for std::thread and std::mutex (GoogleTest among others).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MEROVIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MEROVIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MEROVIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MEROVIN_MINGW_TRIPLE}-windres)

# Libraries and packages come from the mingw sysroot and from the folder where
# tools/windows/build.sh builds what Debian ships only as source (GoogleTest)
# or only for the host (the header-only JSON library).
get_filename_component(MEROVIN_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows/deps" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${MEROVIN_MINGW_TRIPLE} ${MEROVIN_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
