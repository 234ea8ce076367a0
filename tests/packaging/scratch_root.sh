#!/bin/sh
# Runs a command as root in a scratch root: this machine's root file
# system under an overlay whose changes go to DIR/upper, so that packages
# can be installed and removed with apt and dpkg without touching the
# machine. The same DIR gives the same root again, with what earlier
# commands left in it. The directories SHARE... are bound in at their own
# paths, /tmp is empty, /proc and /dev are the machine's.
#
# usage: scratch_root.sh DIR SHARE... -- COMMAND...
#        scratch_root.sh --probe DIR   (exit 0 when a scratch root can be had)
# Needs root and a kernel that lets it make mount namespaces and overlays.
set -eu
probe=false
if [ "${1:-}" = --probe ]; then probe=true; shift; fi
dir=$1
shift
shares=""
while [ $# -gt 0 ] && [ "$1" != -- ]; do shares="$shares $1"; shift; done
if [ "${1:-}" = -- ]; then shift; fi
$probe || [ $# -gt 0 ] || { echo "usage: scratch_root.sh DIR SHARE... -- COMMAND..." >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "scratch_root: needs root" >&2; exit 1; }
command -v unshare >/dev/null 2>&1 || { echo "scratch_root: needs unshare (util-linux)" >&2; exit 1; }
mkdir -p "$dir/upper" "$dir/work" "$dir/root"
dir=$(cd "$dir" && pwd)

# Inside a private mount namespace: nothing mounted here is seen outside,
# and all of it goes when the command ends.
exec unshare --mount --propagation private sh -eu -c '
dir=$1 probe=$2 shares=$3
shift 3
root=$dir/root
mount -t overlay overlay -o "lowerdir=/,upperdir=$dir/upper,workdir=$dir/work" "$root"
if [ "$probe" = true ]; then
  touch "$root/.scratch-root-probe" && rm -f "$root/.scratch-root-probe"
  exit 0
fi
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
for share in $shares; do
  mkdir -p "$root$share"
  mount --bind "$share" "$root$share"
done
exec chroot "$root" /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY HOME=/root "$@"
' scratch_root "$dir" "$probe" "$shares" "$@"
