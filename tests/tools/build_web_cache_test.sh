#!/usr/bin/env bash
# tools/build-web.sh: a client made from the same sources and settings is built
# once and copied after that; a change of the address, the version or a source
# builds anew, a change of a unit test does not; the copy is newer than what it
# was made from; the cache keeps the latest few. Against a stand-in for vite.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

mkdir -p "$work/tools" "$work/bin" "$work/web/chat"
ln -s "$root/tools/build-web.sh" "$work/tools/"
for file in CMakeLists.txt package-lock.json vite.config.ts tsconfig.json; do ln -s "$root/$file" "$work/"; done
echo 'export const a = 1;' >"$work/web/main.tsx"
echo 'it("x", () => {});' >"$work/web/chat/a.test.ts"
# "npx vite build --outDir DIR ...": notes the build and writes what it was given.
cat >"$work/bin/npx" <<'STUB'
#!/usr/bin/env bash
while [ $# -gt 0 ] && [ "$1" != --outDir ]; do shift; done
mkdir -p "$2" && echo "$VITE_MEROVIN_SERVER_URL $MEROVIN_VERSION" >"$2/index.html"
echo built >>"$(dirname "$0")/../builds"
STUB
chmod +x "$work/bin/npx"
export PATH="$work/bin:$PATH"

# build URL OUT [VERSION]: runs the script; answers nothing, fails the test on an error.
build() {
  env VITE_MEROVIN_SERVER_URL="$1" ${3:+MEROVIN_VERSION=$3} bash "$work/tools/build-web.sh" "$work/$2" >/dev/null ||
    fail "build-web.sh $2 failed"
}
builds() { wc -l <"$work/builds" 2>/dev/null || echo 0; }
expect() { [ "$(builds)" = "$1" ] || fail "$2: $(builds) builds, expected $1"; }
version=$(sed -nE 's/^project\(\s*merovin\s+VERSION\s+([0-9.]+).*/\1/p' "$root/CMakeLists.txt")

build http://127.0.0.1:8765 one
expect 1 "a first build"
[ "$(cat "$work/one/index.html")" = "http://127.0.0.1:8765 $version" ] || fail "the version is not CMakeLists.txt's"
build http://127.0.0.1:8765 two "$version"
expect 1 "the same client again (the version given or read)"
diff -r "$work/one" "$work/two" >/dev/null || fail "the copy differs from the build"
echo changed >"$work/two/index.html"
build http://127.0.0.1:8765 three
grep -q 8765 "$work/three/index.html" || fail "a copy changed afterwards changed the kept build"

build "" empty
expect 2 "another address"
build http://127.0.0.1:8765 four 9.9.9
expect 3 "another version"
echo 'it("y", () => {});' >"$work/web/chat/a.test.ts"
build http://127.0.0.1:8765 five
expect 3 "a changed unit test"
sleep 1.1 && echo 'export const a = 2;' >"$work/web/main.tsx"
build http://127.0.0.1:8765 six
expect 4 "a changed source"
echo 'export const a = 1;' >"$work/web/main.tsx"
build http://127.0.0.1:8765 seven
expect 4 "a source changed back"
[ "$work/seven/index.html" -nt "$work/web/main.tsx" ] || [ ! "$work/web/main.tsx" -nt "$work/seven/index.html" ] ||
  fail "the copy is older than the source it was made from"

for port in 1 2 3 4 5; do build "http://127.0.0.1:$port" "port-$port"; done
kept=$(find "$work/build/web-cache" -mindepth 1 -maxdepth 1 | wc -l)
[ "$kept" -le 4 ] || fail "the cache keeps $kept builds"
echo "build-web cache: ok"
