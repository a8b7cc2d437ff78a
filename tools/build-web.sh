#!/usr/bin/env bash
# Builds the web client into OUT_DIR for the server address in
# VITE_MEROVIN_SERVER_URL and the version in MEROVIN_VERSION (by default the one
# CMakeLists.txt gives). The program's builds and the browser tests often want
# the very same client, so a build is kept under build/web-cache by what it was
# made from, and copied when it is wanted again.
#   tools/build-web.sh OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
cache=$root/build/web-cache
cd "$root"

: "${MEROVIN_VERSION:=$(sed -nE 's/^project\(\s*merovin\s+VERSION\s+([0-9.]+).*/\1/p' CMakeLists.txt)}"
export MEROVIN_VERSION VITE_MEROVIN_SERVER_URL="${VITE_MEROVIN_SERVER_URL-}"

# Everything the build reads: the client's sources, the packages, the build's
# settings, and the address and version baked into the script.
key=$({
  printf '%s\n%s\n' "$VITE_MEROVIN_SERVER_URL" "$MEROVIN_VERSION"
  find web -type f ! -name '*.test.ts' ! -name '*.test.tsx' -print0 | sort -z | xargs -0 sha256sum
  sha256sum package-lock.json vite.config.ts tsconfig.json
} | sha256sum | cut -c1-20)

if [ ! -f "$cache/$key/index.html" ]; then
  mkdir -p "$cache"
  made=$(mktemp -d "$cache/.building.XXXXXX")
  trap 'rm -rf "$made"' EXIT
  chmod 755 "$made"
  npx vite build --outDir "$made" --emptyOutDir --logLevel warn
  # Another build may have kept the same client meanwhile: either copy will do.
  mv -T "$made" "$cache/$key" 2>/dev/null || true
  # The latest few are enough.
  ls -1t "$cache" | tail -n +5 | while read -r old; do rm -rf "${cache:?}/$old"; done
else
  touch "$cache/$key"
fi
# Fresh times, so that the copy is newer than what it was made from.
rm -rf "$out" && mkdir -p "$(dirname "$out")"
cp -r "$cache/$key" "$out"
