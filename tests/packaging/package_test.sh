#!/bin/sh
# The Debian packages as a user gets them. Their fields and files are
# checked with dpkg-deb and lintian; then they are installed with apt into
# a scratch root (tests/packaging/scratch_root.sh; where none can be had,
# they are unpacked into a directory instead), and the README's program is
# built against them with pkg-config and with CMake (the shared library
# and the static one) and run under LCDSIM_DUMP, its frame compared with
# the packaged lcdsim-render's picture of the same drawing.
#
# usage: package_test.sh SOURCE_DIR DEB_DIR WORK_DIR
set -eu
src=$(cd "$1" && pwd)
debs=$(cd "$2" && pwd)
work=$3
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
log=$work/log
fail() { echo "package_test: $*" >&2; [ -s "$log" ] && tail -30 "$log" >&2; exit 1; }

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=usr/lib/$multiarch
lib=$debs/liblcdsim1_${version}_$arch.deb
dev=$debs/liblcdsim-dev_${version}_$arch.deb
app=$debs/lcdsim_${version}_$arch.deb
py=$debs/python3-lcdsim_${version}_$arch.deb
for deb in "$lib" "$dev" "$app" "$py"; do [ -f "$deb" ] || fail "no $deb (make package)"; done

# --- Fields and files ------------------------------------------------------
field() { dpkg-deb -f "$1" "$2"; }
files() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./||'; }
has_file() { files "$1" | grep -qx "$2" || fail "$(basename "$1") lacks $2"; }
depends_on() {
  case ", $(field "$1" Depends), " in *", $2"[,\ \|]*) ;; *) fail "$(basename "$1") does not depend on '$2': $(field "$1" Depends)" ;; esac
}

for deb in "$lib" "$dev" "$app" "$py"; do
  name=$(field "$deb" Package)
  [ "$(field "$deb" Version)" = "$version" ] || fail "$name is not version $version"
  case "$(field "$deb" Maintainer)" in *@localhost*|"") fail "$name has no real maintainer address" ;; esac
  [ -n "$(field "$deb" Description | sed -n 2p)" ] || fail "$name has no long description"
  has_file "$deb" "usr/share/doc/$name/copyright"
  has_file "$deb" "usr/share/doc/$name/changelog.gz"
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/doc/$name/copyright" | grep -q "^License: Expat" \
    || fail "$name's copyright file does not give the MIT (Expat) licence"
done

has_file "$lib" "$libdir/liblcdsim.so.1.0.0"
has_file "$lib" "$libdir/liblcdsim.so.1"
[ "$(field "$lib" Multi-Arch)" = same ] || fail "liblcdsim1 is not Multi-Arch: same"
dpkg-deb --ctrl-tarfile "$lib" | tar -xOf - ./triggers | grep -qx "activate-noawait ldconfig" \
  || fail "liblcdsim1 has no ldconfig trigger"
for script in postinst postrm; do
  if dpkg-deb --ctrl-tarfile "$lib" | tar -tf - | grep -qx "./$script"; then
    fail "liblcdsim1 has a $script (ldconfig belongs to the trigger)"
  fi
done
symbols=$(dpkg-deb --ctrl-tarfile "$lib" | tar -xOf - ./symbols)
echo "$symbols" | head -1 | grep -qx "liblcdsim.so.1 liblcdsim1 #MINVER#" || fail "liblcdsim1's symbols file: $(echo "$symbols" | head -1)"
for sym in $(dpkg-deb --fsys-tarfile "$lib" | tar -xOf - "./$libdir/liblcdsim.so.1.0.0" >"$work/liblcdsim.so" && \
             nm -D --defined-only "$work/liblcdsim.so" | awk '$2 == "T" {sub("@@", "@", $3); print $3}'); do
  echo "$symbols" | grep -q "^ $sym $version$" || fail "liblcdsim1's symbols file lacks $sym"
done

for f in usr/include/lcdsim/lcdsim.h "$libdir/liblcdsim.so" "$libdir/liblcdsim.a" \
         "$libdir/pkgconfig/lcdsim.pc" "$libdir/cmake/lcdsim/lcdsimConfig.cmake"; do
  has_file "$dev" "$f"
done
depends_on "$dev" "liblcdsim1 (= $version)"
depends_on "$dev" qt6-base-dev
depends_on "$dev" libpng-dev

for f in usr/bin/lcdsim usr/bin/lcdsim-render usr/share/applications/lcdsim.desktop \
         usr/share/icons/hicolor/32x32/apps/lcdsim.png; do
  has_file "$app" "$f"
done
for program in $(files "$app" | sed -n 's|^usr/bin/||p'); do
  has_file "$app" "usr/share/man/man1/$program.1.gz"
done
depends_on "$app" fonts-nanum

pydir=usr/lib/python3/dist-packages/lcdsim
has_file "$py" "$pydir/__init__.py"
files "$py" | grep -q "^$pydir/_lcdsim\..*\.so$" || fail "python3-lcdsim lacks its compiled module"
depends_on "$py" "liblcdsim1 (= $version)"
depends_on "$py" python3

lintian --fail-on error,warning "$lib" "$dev" "$app" "$py" >"$log" 2>&1 || fail "lintian finds errors or warnings"
: >"$log"

# --- Installed -------------------------------------------------------------
# The README's program, taken from the README, and what it should show.
program_dir=$work/menu
mkdir -p "$program_dir"
awk '/^```c$/ {on = 1; next} /^```$/ {if (on) exit} on' "$src/README.md" >"$program_dir/menu.c"
grep -q 'int main' "$program_dir/menu.c" || fail "no C program with main in the README"
grep -q '^find_package(lcdsim' "$src/README.md" || fail "no CMake project in the README"
awk '/^```cmake$/ {on = 1; next} /^```$/ {if (on) exit} on' "$src/README.md" >"$program_dir/CMakeLists.txt"
printf 'matrix 128 64 2\ntext 0 0 "설정 메뉴"\ncircle 100 40 12\n' >"$program_dir/menu.lcd"
# A C++ project for the static archive, which links with Qt and C++.
mkdir -p "$program_dir/static"
cat >"$program_dir/static/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(menu_static LANGUAGES C CXX)
find_package(lcdsim 1.0 REQUIRED COMPONENTS static)
add_executable(menu ../menu.c)
target_link_libraries(menu PRIVATE lcdsim::lcdsim_static)
CMAKE

# The commands, the same in a scratch root and in an unpacked tree; there
# SYSROOT is empty, here it is the tree, which pkg-config prefixes to its
# paths and CMake searches.
cat >"$program_dir/build.sh" <<'SCRIPT'
set -eu
cd "$1"
sysroot=${2:-}
if [ -n "$sysroot" ]; then
  export PKG_CONFIG_SYSROOT_DIR=$sysroot PKG_CONFIG_LIBDIR=$sysroot/usr/lib/$3/pkgconfig
  export LD_LIBRARY_PATH=$sysroot/usr/lib/$3
  cmake_prefix=-DCMAKE_PREFIX_PATH=$sysroot/usr
  render=$sysroot/usr/bin/lcdsim-render
else
  cmake_prefix=
  render=lcdsim-render
fi
[ -z "$(pkg-config --print-requires --print-requires-private lcdsim)" ]
case " $(pkg-config --cflags lcdsim) " in *Qt*|*qt*) echo "Qt in pkg-config --cflags lcdsim" >&2; exit 1 ;; esac
"$render" --png expected.png menu.lcd
cc -o menu-pc menu.c $(pkg-config --cflags --libs lcdsim)
cmake -S . -B build-cmake $cmake_prefix
cmake --build build-cmake
cmake -S static -B build-static $cmake_prefix
cmake --build build-static
for program in ./menu-pc ./build-cmake/menu ./build-static/menu; do
  rm -f frame.png frame.h
  env -u DISPLAY -u WAYLAND_DISPLAY LCDSIM_DUMP=frame.png "$program"
  cmp expected.png frame.png
  [ -s frame.h ]
done
# The Python module from the same packages draws the same frame, in
# Debian's own interpreter (whatever else PATH may hold).
if [ -n "${PYTHONPATH_FOR_TEST:-}" ]; then export PYTHONPATH=$PYTHONPATH_FOR_TEST; fi
rm -f frame.png
env -u DISPLAY -u WAYLAND_DISPLAY LCDSIM_DUMP=frame.png /usr/bin/python3 -c '
import lcdsim
p = lcdsim.Panel(128, 64, pitch=2)
p.text(0, 0, "설정 메뉴")
p.circle(100, 40, 12)
w = lcdsim.Window(p, "demo")
w.present()
w.close()
'
cmp expected.png frame.png
if readelf -d build-static/menu | grep -q liblcdsim; then echo "build-static/menu needs liblcdsim.so" >&2; exit 1; fi
readelf -d menu-pc | grep -q 'NEEDED.*liblcdsim.so.1'
echo built
SCRIPT

root=$work/root
if sh "$src/tests/packaging/scratch_root.sh" --probe "$root" >"$log" 2>&1; then
  mode="installed with apt into a scratch root"
  sh "$src/tests/packaging/scratch_root.sh" "$root" "$debs" "$work" -- \
    sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y "$@" </dev/null' apt "$lib" "$dev" "$app" "$py" \
    >"$log" 2>&1 || fail "apt-get install of the packages into the scratch root failed"
  sh "$src/tests/packaging/scratch_root.sh" "$root" "$work" -- sh -eu -c '
    for p in liblcdsim1 liblcdsim-dev lcdsim python3-lcdsim; do
      dpkg-query -W -f="\${Status}\n" $p | grep -qx "install ok installed" || { echo "$p is not installed" >&2; exit 1; }
    done
    ldconfig -p | grep -Eq "liblcdsim.so.1 .*=> (/usr)?/lib/$1/liblcdsim.so.1$" || { echo "ldconfig does not know liblcdsim.so.1" >&2; exit 1; }
    [ "$(lcdsim --version)" = "lcdsim $2" ] && [ "$(lcdsim-render --version)" = "lcdsim-render $2" ]
    [ -n "$(fc-list :lang=ko family)" ] || { echo "no Korean font for the labels" >&2; exit 1; }
    # dpkg-shlibdeps finds the package of a program linked to the library.
    mkdir -p "$3/shlibdeps/debian" && cd "$3/shlibdeps"
    printf "Source: x\n\nPackage: x\nArchitecture: any\n" >debian/control
    cc -o x -x c - -llcdsim <<C
#include <lcdsim/lcdsim.h>
int main(void) { return lcdsim_panel_new(1, 1, 1) == 0; }
C
    dpkg-shlibdeps -O x | grep -q "liblcdsim1 (>= $2)" || { echo "dpkg-shlibdeps: $(dpkg-shlibdeps -O x 2>&1)" >&2; exit 1; }
  ' check "$multiarch" "$version" "$work" >"$log" 2>&1 || fail "the installed packages are not as they should be"
  sh "$src/tests/packaging/scratch_root.sh" "$root" "$work" -- sh "$program_dir/build.sh" "$program_dir" \
    >"$log" 2>&1 || fail "the README's program does not build or run against the installed packages"
  # Removing them leaves nothing behind.
  sh "$src/tests/packaging/scratch_root.sh" "$root" "$work" -- sh -eu -c '
    DEBIAN_FRONTEND=noninteractive apt-get purge -y liblcdsim1 liblcdsim-dev lcdsim python3-lcdsim </dev/null
    ls /usr/lib/$1/liblcdsim* /usr/include/lcdsim /usr/bin/lcdsim /usr/lib/python3/dist-packages/lcdsim 2>/dev/null && exit 1
    ldconfig -p | grep -q liblcdsim && exit 1
    exit 0
  ' purge "$multiarch" >"$log" 2>&1 || fail "purging the packages leaves files behind"
else
  mode="unpacked with dpkg-deb (no scratch root here: $(tail -1 "$log"))"
  tree=$work/tree
  for deb in "$lib" "$dev" "$app" "$py"; do dpkg-deb -x "$deb" "$tree"; done
  # The CMake package and lcdsim.pc name /usr; the unpacked tree stands in.
  PYTHONPATH_FOR_TEST=$tree/usr/lib/python3/dist-packages \
    sh "$program_dir/build.sh" "$program_dir" "$tree" "$multiarch" >"$log" 2>&1 \
    || fail "the README's program does not build or run against the unpacked packages"
fi
rm -rf "$root"
echo "packages: fields, files and lintian as they should be; $mode; the README's program built with pkg-config and CMake (shared and static) and run under LCDSIM_DUMP, and the same frame from Python"
