#!/bin/sh
# The Makefile's package installs, with apt and dpkg-query stood in for by
# scripts that record what they are asked: each goal asks for its own list
# (make run for nothing of the tests'); without apt the packages are named
# and the goal goes on; without root or sudo likewise.
#
# usage: deps_test.sh SOURCE_DIR WORK_DIR
set -eu
src=$(cd "$1" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work/bin" "$work/bare"
work=$(cd "$work" && pwd)
fail() { echo "deps_test: $*" >&2; exit 1; }
make=$(command -v make)
for tool in grep id sh; do ln -s "$(command -v $tool)" "$work/bin/$tool"; ln -s "$(command -v $tool)" "$work/bare/$tool"; done
# Nothing is installed; apt-get records its arguments.
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
echo "unknown ok not-installed"
SH
cat >"$work/bin/apt-get" <<SH
#!/bin/sh
echo "\$*" >>"$work/apt-get.log"
SH
chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get"

packages_of() {  # the installs a goal asks apt for
  rm -f "$work/apt-get.log"
  env -i PATH="$work/bin" "$make" -s -C "$src" "$1" >"$work/out" 2>&1 || fail "make $1 failed: $(cat "$work/out")"
  grep '^install ' "$work/apt-get.log" | sed 's/.*--no-install-recommends //'
}
run=$(packages_of deps-run)
for p in cmake g++ qt6-base-dev libpng-dev fonts-nanum; do
  case " $run " in *" $p "*) ;; *) fail "make run does not install $p" ;; esac
done
for p in libgtest-dev libbenchmark-dev clang valgrind xvfb lintian debhelper python3-pytest; do
  case " $run " in *" $p "*) fail "make run installs $p, which only the tests need" ;; esac
done
bench=$(packages_of deps-bench)
case " $bench " in *" libbenchmark-dev "*) ;; *) fail "make bench does not install libbenchmark-dev" ;; esac
case " $bench " in *" libgtest-dev "*) fail "make bench installs libgtest-dev" ;; esac
fuzz=$(packages_of deps-fuzz)
case " $fuzz " in *" clang "*) ;; *) fail "make fuzz does not install clang" ;; esac
case " $fuzz " in *" qt6-base-dev "*) fail "make fuzz installs Qt" ;; esac
test=$(packages_of deps-test)
for p in $run $bench $fuzz libgtest-dev lintian debhelper; do
  case " $test " in *" $p "*) ;; *) fail "make test does not install $p" ;; esac
done

# No apt at all: the packages are named, and the goal goes on.
env -i PATH="$work/bare" "$make" -s -C "$src" deps-run >"$work/out" 2>&1 || fail "make deps-run without apt failed"
grep -q "no apt here.*qt6-base-dev" "$work/out" || fail "without apt, make does not name the packages: $(cat "$work/out")"

# Neither root nor sudo: named too, and on it goes.
setpriv=$(command -v setpriv || true)
chmod 755 "$work" "$work/bin"
if [ "$(id -u)" = 0 ] && [ -n "$setpriv" ] &&
   "$setpriv" --reuid=65534 --regid=65534 --clear-groups test -r "$src/Makefile" -a -x "$work/bin"; then
  env -i PATH="$work/bin" "$setpriv" --reuid=65534 --regid=65534 --clear-groups "$make" -s -C "$src" deps-run \
    >"$work/out" 2>&1 || fail "make deps-run as an ordinary user failed: $(cat "$work/out")"
  grep -q "missing Debian packages:.*qt6-base-dev" "$work/out" || fail "as an ordinary user, make does not name the packages: $(cat "$work/out")"
fi
echo "deps: each goal asks apt for its own packages; without apt, root or sudo they are named and the goal goes on"
