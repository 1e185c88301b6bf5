#!/usr/bin/env bash
# Builds the two Debian packages from this build, unpacks them into a temporary root, checks what
# a desktop and a developer find there, and builds and runs the embedding example against it.
#   check-packages.sh BUILD_DIR SOURCE_DIR [SANITIZE_FLAGS]
set -euo pipefail
build=$1 source=$2 flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -B "$work/debs" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
runtime=$(ls "$work"/debs/quillon_*.deb) || fail "no quillon package"
dev=$(ls "$work"/debs/libquillon-dev_*.deb) || fail "no libquillon-dev package"
dpkg-deb -f "$runtime" Depends | grep -q 'libqt6widgets6' || fail "quillon does not declare Qt"
dpkg-deb -f "$dev" Depends | grep -q 'qt6-base-dev' || fail "libquillon-dev does not declare Qt's headers"

root="$work/root"
dpkg-deb -x "$runtime" "$root"
dpkg-deb -x "$dev" "$root"
for f in usr/bin/quillon usr/bin/quillon-cli usr/bin/quillon-cli-qt \
         usr/share/applications/quillon.desktop usr/share/metainfo/quillon.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/quillon.svg usr/share/icons/hicolor/48x48/apps/quillon.png \
         usr/share/man/man1/quillon.1 usr/share/man/man1/quillon-cli.1 \
         usr/include/quillon/viewer/HtmlViewer.h usr/include/quillon/layout/Document.h \
         usr/lib/cmake/Quillon/QuillonConfig.cmake usr/lib/pkgconfig/quillon.pc; do
  [ -e "$root/$f" ] || fail "$f is missing"
done
# The programs are in one package, the files for developers in the other.
dpkg-deb -c "$runtime" | grep -q '/include/' && fail "headers in the program's package"
dpkg-deb -c "$dev" | grep -q 'bin/quillon$' && fail "the program in the developers' package"
grep -q '^MimeType=.*text/html;' "$root/usr/share/applications/quillon.desktop" || fail "no text/html in the desktop file"
grep -q '^Exec=quillon %U' "$root/usr/share/applications/quillon.desktop" || fail "the desktop file passes no URLs"
desktop-file-validate "$root/usr/share/applications/quillon.desktop" || fail "desktop-file-validate"
XDG_RUNTIME_DIR=$work appstreamcli validate --no-net "$root/usr/share/metainfo/quillon.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"
man -l "$root/usr/share/man/man1/quillon.1" 2>/dev/null | grep -q 'view HTML, text and image files' || fail "man quillon"
man -l "$root/usr/share/man/man1/quillon-cli.1" 2>/dev/null | grep -q 'the Quillon HTML engine' || fail "man quillon-cli"
"$root/usr/bin/quillon" --version | grep -qx 'quillon [0-9.]*' || fail "quillon --version"
"$root/usr/bin/quillon-cli" --version | grep -qx 'quillon-cli [0-9.]*' || fail "quillon-cli --version"

# The embedding example, against the unpacked package alone.
cmake -S "$source/examples/embed" -B "$work/embed" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/embed.log" 2>&1 || { cat "$work/embed.log"; fail "configure the example"; }
cmake --build "$work/embed" >>"$work/embed.log" 2>&1 || { cat "$work/embed.log"; fail "build the example"; }
out=$(QT_QPA_PLATFORM=offscreen "$work/embed/embed" --once)
echo "$out" | grep -qx 'title: Embedded' || fail "the example showed no page: $out"
echo "$out" | grep -q '^height: [1-9]' || fail "the example laid nothing out: $out"
pkg-config --with-path="$root/usr/lib/pkgconfig" --cflags quillon | grep -q -- '-I.*include/quillon' || fail "pkg-config"
echo "packages and the embedding example: 1 passed, 0 failed"
