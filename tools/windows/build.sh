#!/usr/bin/env bash
# Cross-builds the Windows program with Debian's mingw-w64 into build/windows:
# merovin.exe (windowed, self-contained, with its icon, version block and
# manifest) with the web view's loader beside it, and the programs that
# test.sh runs under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build/windows
deps=$out/deps
toolchain=$root/cmake/mingw-w64.cmake

# What Debian ships for the host only: GoogleTest as source, built here for
# Windows once; the header-only JSON library, copied with its package files;
# and the brotli decoder that serves the embedded assets, built from Debian's
# brotli source package (fetched once with apt-get from the system's own
# Debian mirror, through private package lists: the system's are untouched).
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

brotli_src=$deps/src/brotli
if [ ! -f "$brotli_src/c/include/brotli/decode.h" ]; then
  echo "windows: fetching Debian's brotli source"
  apt_dir=$out/deps-build/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/src"
  # The first Debian archive the system installs from (deb822 or one-line lists).
  mirror=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
           awk '/^URIs:/ || /^deb / {print $2}' | grep -v security | head -1 || true)
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "deb-src $mirror $codename main" >"$apt_dir/sources.list"
  apt_opts=(-q -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
            -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
  apt-get "${apt_opts[@]}" update >/dev/null
  (cd "$apt_dir/src" && apt-get "${apt_opts[@]}" source --download-only brotli >/dev/null 2>&1)
  rm -rf "$brotli_src" && mkdir -p "$brotli_src"
  tar -xzf "$apt_dir"/src/brotli_*.orig.tar.gz -C "$brotli_src" --strip-components=1
fi

# The event sounds, from the host's generator (the cross-build cannot run its own).
sounds=$out/host/sounds
if [ ! -f "$sounds/message.wav" ] || [ -n "$(find "$root/tools/gen-sounds" -newer "$sounds/message.wav" -name '*.cpp')" ]; then
  mkdir -p "$out/host"
  g++ -std=c++20 -O2 -I"$root/tools/gen-sounds" "$root"/tools/gen-sounds/*.cpp -o "$out/host/gen-sounds"
  "$out/host/gen-sounds" "$sounds"
fi

# The system web view's SDK, restored by tools/setup.sh.
webview2_sdk=$(bash "$root/tools/webview2/sdk.sh" dir)
if [ ! -f "$webview2_sdk/include/WebView2.h" ]; then
  echo "windows: the web view's SDK is missing ($webview2_sdk): run tools/setup.sh, which needs dotnet" >&2
  exit 1
fi

cmake -S "$root" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_UNITY_BUILD=ON -DMEROVIN_WERROR=ON -DWEFT_GTK=OFF -DMEROVIN_WEB=ON -DBUILD_TESTING=OFF -DMEROVIN_GENERATED_SOUNDS="$sounds" \
  -DWEFT_BROTLI_SOURCE="$brotli_src" -DWEFT_WEBVIEW2_SDK="$webview2_sdk" >/dev/null
cmake --build "$out" --target merovin merovin_autostart_test merovin_win32_backend_test merovin_tray_probe
