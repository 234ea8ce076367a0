#!/bin/sh
# The library as its users get it: a fresh, stripped install (as the
# package has it) into a scratch prefix, then every example built against
# it through find_package (shared and static) and through pkg-config (the
# firmware menu with the text kit the installed lcdsim-render writes), run
# under LCDSIM_DUMP, and its dumped frame compared byte for byte with
# lcdsim-render's picture of the example's script; with LCDSIM_PYTHON, the
# Python package from the same prefix and its example too.
#
# usage: examples_test.sh BUILD_DIR SOURCE_DIR LCDSIM_RENDER WORK_DIR
set -eu
build=$1 src=$2 render=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
log=$work/log

fail() { echo "examples_test: $*" >&2; [ -f "$log" ] && tail -40 "$log" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >"$log" 2>&1 || fail "cmake --install failed"
pc=$(find "$prefix" -name lcdsim.pc | head -1)
[ -n "$pc" ] || fail "no lcdsim.pc installed"
pcdir=$(dirname "$pc")
libdir=$(dirname "$pcdir")
[ -f "$prefix/include/lcdsim/lcdsim.h" ] || fail "no header installed"
[ -f "$libdir/liblcdsim.a" ] || fail "no static library installed"
[ -f "$libdir/cmake/lcdsim/lcdsimConfig.cmake" ] || fail "no CMake package installed"
soname=$(readelf -d "$libdir/liblcdsim.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = liblcdsim.so.1 ] || fail "SONAME is '$soname', expected liblcdsim.so.1"
[ -f "$libdir/liblcdsim.so.1.0.0" ] || fail "no liblcdsim.so.1.0.0"
others=$(nm -D --defined-only "$libdir/liblcdsim.so" | awk '{print $3}' | grep -v -e '^lcdsim_' -e '^LCDSIM_' || true)
[ -z "$others" ] || fail "the shared library exports more than lcdsim_*: $(echo "$others" | head -5)"
version=$(PKG_CONFIG_PATH=$pcdir pkg-config --modversion lcdsim)
[ "$version" = 1.0.0 ] || fail "lcdsim.pc says version $version"
case "$(cat "$pc")" in *"prefix=$prefix"*) ;; *) fail "lcdsim.pc does not name the prefix $prefix" ;; esac
# pkg-config needs no other package's .pc file; a C program gets no Qt
# flags, and only --static adds what the archive links.
cflags=$(PKG_CONFIG_PATH=$pcdir PKG_CONFIG_LIBDIR=$pcdir pkg-config --cflags lcdsim) \
  || fail "pkg-config --cflags lcdsim needs more than lcdsim.pc"
cflags=$(echo $cflags)
[ "$cflags" = "-I$prefix/include" ] || fail "pkg-config --cflags lcdsim gives '$cflags'"
libs=$(PKG_CONFIG_PATH=$pcdir PKG_CONFIG_LIBDIR=$pcdir pkg-config --libs lcdsim)
libs=$(echo $libs)
[ "$libs" = "-L$libdir -llcdsim" ] || fail "pkg-config --libs lcdsim gives '$libs'"
static=$(PKG_CONFIG_PATH=$pcdir PKG_CONFIG_LIBDIR=$pcdir pkg-config --static --libs lcdsim)
for lib in -llcdsim -lQt6Widgets -lQt6Gui -lQt6Core -lpng -lstdc++ -lm; do
  case " $static " in *" $lib "*) ;; *) fail "pkg-config --static --libs lcdsim lacks $lib: '$static'" ;; esac
done

# The reference frames.
"$render" "$src/examples/settings_menu/settings_menu.lcd" --look stn-yellow-green --scale 2 \
  --png "$work/settings_menu.png" || fail "lcdsim-render settings_menu.lcd"
"$render" --unicode "$src/examples/firmware_menu/firmware_menu.lcd" --look oled-white --scale 2 \
  --png "$work/firmware_menu.png" || fail "lcdsim-render firmware_menu.lcd"
"$render" --unicode "$src/examples/hello_cpp/hello.lcd" --look oled-blue --png "$work/hello.png" \
  || fail "lcdsim-render hello.lcd"

# Runs DIR/NAME under LCDSIM_DUMP with no display and compares its frame.
check() {
  dir=$1 name=$2
  dump=$dir/$name.dump.png
  env -u DISPLAY -u WAYLAND_DISPLAY LCDSIM_DUMP="$dump" "$dir/$name" >"$log" 2>&1 \
    || fail "$dir/$name failed"
  cmp -s "$work/$name.png" "$dump" || fail "$dir/$name: its frame differs from lcdsim-render's ($dump)"
  # A dump that cannot be written fails the example.
  if env -u DISPLAY -u WAYLAND_DISPLAY LCDSIM_DUMP="$work/no/such/dir/$name.png" "$dir/$name" >"$log" 2>&1; then
    fail "$dir/$name exited 0 although its frame could not be written"
  fi
}

for kind in shared static; do
  static=OFF
  [ $kind = static ] && static=ON
  cmake -S "$src/examples" -B "$work/cmake-$kind" -DCMAKE_PREFIX_PATH="$prefix" -DLCDSIM_STATIC=$static \
    -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1 || fail "configuring the examples ($kind) failed"
  cmake --build "$work/cmake-$kind" >"$log" 2>&1 || fail "building the examples ($kind) failed"
  check "$work/cmake-$kind" settings_menu
  check "$work/cmake-$kind" hello
  check "$work/cmake-$kind" firmware_menu
done
# A project that enables only C finds the package and links the shared library.
mkdir -p "$work/c-only-src"
cat >"$work/c-only-src/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(c_only LANGUAGES C)
find_package(lcdsim 1.0 REQUIRED)
add_executable(settings_menu "$src/examples/settings_menu/settings_menu.c")
target_link_libraries(settings_menu PRIVATE lcdsim::lcdsim)
EOF
cmake -S "$work/c-only-src" -B "$work/c-only" -DCMAKE_PREFIX_PATH="$prefix" >"$log" 2>&1 \
  || fail "configuring a C-only project against the package failed"
cmake --build "$work/c-only" >"$log" 2>&1 || fail "building a C-only project against the package failed"
check "$work/c-only" settings_menu
# A statically linked example needs no liblcdsim.so.
if readelf -d "$work/cmake-static/settings_menu" | grep -q 'liblcdsim'; then
  fail "the static example still needs liblcdsim.so"
fi

# Asking for the static target where it cannot be had names the reason.
expect_static_refused() {
  what=$1 languages=$2 expected=$3 request=$4
  shift 4
  dir=$work/refused-$what
  mkdir -p "$dir/src"
  cat >"$dir/src/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(refused LANGUAGES $languages)
find_package(lcdsim 1.0 REQUIRED $request)
add_executable(settings_menu "$src/examples/settings_menu/settings_menu.c")
target_link_libraries(settings_menu PRIVATE lcdsim::lcdsim_static)
EOF
  if cmake -S "$dir/src" -B "$dir/build" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$log" 2>&1; then
    fail "a $what project configured with lcdsim::lcdsim_static, which it cannot have"
  fi
  grep -q "$expected" "$log" || fail "a $what project asking for lcdsim::lcdsim_static is not told '$expected'"
}
expect_static_refused c-only C "enable CXX" ""
expect_static_refused without-qt "C CXX" "qt6-base-dev" "" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
expect_static_refused component-without-qt "C CXX" "qt6-base-dev" "COMPONENTS static" \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON

# The examples' own Makefile, with its default output directory.
cp -R "$src/examples" "$work/examples-copy"
rm -rf "$work/examples-copy/bin"
PKG_CONFIG_PATH=$pcdir make -C "$work/examples-copy" >"$log" 2>&1 \
  || fail "make -C examples failed"
[ -x "$work/examples-copy/bin/settings_menu" ] && [ -x "$work/examples-copy/bin/hello" ] \
  && [ -x "$work/examples-copy/bin/firmware_menu" ] \
  || fail "make -C examples did not build bin/settings_menu, bin/hello and bin/firmware_menu"

# The Python package from the private prefix by PYTHONPATH alone: its
# module finds the liblcdsim installed beside it, with no LD_LIBRARY_PATH,
# and the Python menu draws the C menu's first screen.
if [ -n "${LCDSIM_PYTHON:-}" ]; then
  pydir=$prefix/lib/python3/dist-packages
  [ -f "$pydir/lcdsim/__init__.py" ] || fail "no Python package in $pydir"
  loaded=$(env -u LD_LIBRARY_PATH PYTHONPATH="$pydir" "$LCDSIM_PYTHON" -c '
import lcdsim
print([l.split()[-1] for l in open("/proc/self/maps") if "liblcdsim.so" in l][0])') \
    || fail "import lcdsim from $pydir failed"
  case "$loaded" in "$libdir"/*) ;; *) fail "lcdsim from $pydir loaded $loaded, not the library beside it" ;; esac
  dump=$work/menu.py.dump.png
  env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH PYTHONPATH="$pydir" LCDSIM_DUMP="$dump" \
    "$LCDSIM_PYTHON" "$src/examples/python/menu.py" >"$log" 2>&1 || fail "examples/python/menu.py failed"
  cmp -s "$work/settings_menu.png" "$dump" || fail "menu.py: its frame differs from lcdsim-render's ($dump)"
fi

mkdir -p "$work/pkg-config"
PKG_CONFIG_PATH=$pcdir make -C "$src/examples" OUT="$work/pkg-config" >"$log" 2>&1 \
  || fail "building the examples through pkg-config failed"
LD_LIBRARY_PATH=$libdir
export LD_LIBRARY_PATH
check "$work/pkg-config" settings_menu
check "$work/pkg-config" hello
check "$work/pkg-config" firmware_menu
echo "examples: installed, built three ways and from a C-only project, frames match lcdsim-render${LCDSIM_PYTHON:+; the Python menu too}"
