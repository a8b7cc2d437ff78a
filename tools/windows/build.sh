#!/usr/bin/env bash
# Cross-builds the Windows program with Debian's mingw-w64 into build/windows:
# merovin.exe (windowed, self-contained, with its icon, version block and
# manifest) and merovin_autostart_test.exe (run under Wine by test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build/windows
deps=$out/deps
toolchain=$root/cmake/mingw-w64.cmake

# What Debian ships for the host only: GoogleTest as source, built here for
# Windows once; the header-only JSON library, copied with its package files.
if [ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "windows: building GoogleTest for mingw-w64"
  cmake -S /usr/src/googletest -B "$out/deps-build/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$out/deps-build/googletest" >/dev/null
  cmake --install "$out/deps-build/googletest" >/dev/null
fi
if [ ! -f "$deps/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then
  mkdir -p "$deps/include" "$deps/share/cmake"
  cp -r /usr/include/nlohmann "$deps/include/"
  cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
fi

cmake -S "$root" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DMEROVIN_WERROR=ON -DMEROVIN_GTK=OFF -DMEROVIN_WEB=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" --target merovin merovin_autostart_test
