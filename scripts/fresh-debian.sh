#!/usr/bin/env bash
# Runs commands on the project in a brand-new minimal Debian bookworm, as a newcomer's machine
# starts: nothing but the base system, and what the project's own scripts install. A missing
# install step fails here even where this machine happens to have the package.
#
#   sudo bash scripts/fresh-debian.sh 'bash scripts/test.sh' ['COMMAND'...]
#
# It clones the committed HEAD of this checkout into a fresh copy of a minimal Debian tree and
# runs each command there in turn with chroot, as root, in a bare environment with no standard
# input, stopping at the first that fails; what they print is shown and kept in the tree's logs.
# A command also fails when it leaves a process running in the tree or changes the tree's /tmp.
# The tree has a /dev of its own, so that nothing run in it can change this machine's devices.
# The pristine tree is made once with debootstrap and kept in $VELMORA_FRESH_BASE (default
# /var/tmp/velmora-fresh-debian); every run copies it anew. The copy is removed after a run that
# passed and kept, with its logs, after one that failed. The tree uses this machine's apt
# sources, and the extra certificate authorities this machine trusts (its network may re-sign
# TLS) are put where Debian's ca-certificates takes them in.
set -euo pipefail
source=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
base=${VELMORA_FRESH_BASE:-/var/tmp/velmora-fresh-debian}
[[ $# -gt 0 ]] || { echo "usage: bash scripts/fresh-debian.sh 'COMMAND' ['COMMAND'...]" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "fresh-debian: needs root (debootstrap and chroot)" >&2; exit 2; }

apt_mirror() {
  awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null ||
    awk '/^deb / {print $2; exit}' /etc/apt/sources.list
}

make_base() {
  [[ -x $base/pristine/bin/bash ]] && return 0
  if ! command -v debootstrap >/dev/null; then
    apt-get update -qq </dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap </dev/null
  fi
  echo "fresh-debian: making the minimal tree once, in $base/pristine"
  mkdir -p "$base"
  rm -rf "$base/pristine.partial"
  debootstrap --variant=minbase bookworm "$base/pristine.partial" "$(apt_mirror)" \
    >"$base/debootstrap.log" 2>&1 || { echo "debootstrap failed: $base/debootstrap.log" >&2; exit 2; }
  mv "$base/pristine.partial" "$base/pristine"
}

# A new copy of the pristine tree, with this machine's apt sources, name servers and authorities.
prepare_tree() {
  cp -a "$base/pristine/." "$tree/"
  cp /etc/resolv.conf "$tree/etc/resolv.conf"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    cp /etc/apt/sources.list.d/debian.sources "$tree/etc/apt/sources.list.d/"
    rm -f "$tree/etc/apt/sources.list"
  fi
  if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    mkdir -p "$tree/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$tree/usr/local/share/ca-certificates/"
  fi
  git clone -q "$source" "$tree/project"
  mount --bind /proc "$tree/proc"
  make_dev
}

# A /dev of the tree's own, not this machine's: what runs in the tree cannot change, replace or
# remove the machine's device nodes. The standard nodes on a tmpfs, pseudo-terminals from a
# devpts instance of its own, and shared memory.
make_dev() {
  local node name major minor
  mount -t tmpfs -o mode=755,size=16m,nosuid velmora-dev "$tree/dev"
  for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    IFS=: read -r name major minor <<<"$node"
    mknod -m 666 "$tree/dev/$name" c "$major" "$minor"
  done
  mkdir "$tree/dev/pts" "$tree/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 velmora-devpts "$tree/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev velmora-shm "$tree/dev/shm"
  ln -s pts/ptmx "$tree/dev/ptmx"
  ln -s /proc/self/fd "$tree/dev/fd"
  ln -s /proc/self/fd/0 "$tree/dev/stdin"
  ln -s /proc/self/fd/1 "$tree/dev/stdout"
  ln -s /proc/self/fd/2 "$tree/dev/stderr"
}

# Unmounts what prepare_tree mounted; removes the copy only when nothing is mounted in it.
release_tree() {
  umount -R "$tree/dev" 2>/dev/null || umount -lR "$tree/dev" 2>/dev/null || true
  umount "$tree/proc" 2>/dev/null || umount -l "$tree/proc" 2>/dev/null || true
  [[ $passed == yes ]] || { echo "fresh-debian: the tree and its logs are kept in $tree"; return; }
  if grep -q " $tree/" /proc/mounts; then
    echo "fresh-debian: $tree still has mounts; it is left in place" >&2
  else
    rm -rf --one-file-system "$tree"
  fi
}

# What the tree's /tmp holds, but for the folders that X makes there for every display's and
# session's sockets (on a machine with X they are there from its start).
tmp_listing() {
  (cd "$tree/tmp" && find . -mindepth 1 ! -path ./.X11-unix ! -path ./.ICE-unix | sort)
}

# The processes whose root is the tree: those its commands started that still run.
tree_processes() {
  local process
  for process in /proc/[0-9]*; do
    [[ $(readlink "$process/root" 2>/dev/null) == "$tree" ]] && echo "${process#/proc/}"
  done
  return 0
}

# A command leaves the tree as it found it: no process of its own still running, the tree's
# /tmp holding what it held before (given as $1), and its /dev/null as make_dev made it. What
# runs on is listed and ended.
expect_nothing_left() {
  local left null
  left=$(tree_processes)
  if [[ -n $left ]]; then
    echo "fresh-debian: '$command' left processes running in the tree:"
    # shellcheck disable=SC2086
    ps -o pid,ppid,etime,args -p $left || true
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null || true
    return 1
  fi
  if [[ $(tmp_listing) != "$1" ]]; then
    echo "fresh-debian: '$command' changed /tmp (< before, > after):"
    diff <(echo "$1") <(tmp_listing) || true
    return 1
  fi
  null=$(stat -c '%F %a %u:%g %t:%T' "$tree/dev/null")
  [[ $null == "character special file 666 0:0 1:3" ]] ||
    { echo "fresh-debian: '$command' changed /dev/null: $null" >&2; return 1; }
  echo "-- left behind: no process; /tmp as before ($(wc -w <<<"$1") entries); /dev/null $null"
}

make_base
tree=$(realpath "$(mktemp -d "$base/run.XXXXXX")")
passed=no
trap release_tree EXIT
prepare_tree

step=0
for command in "$@"; do
  step=$((step + 1))
  log=$tree/log-$step.txt
  echo "== $command"
  start=$SECONDS
  status=0
  tmp_before=$(tmp_listing)
  chroot "$tree" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root TERM=dumb LANG=C.UTF-8 bash -c "cd /project && $command" </dev/null 2>&1 |
    tee "$log" || status=${PIPESTATUS[0]}
  echo "-- exit $status after $((SECONDS - start)) s"
  clean=yes
  expect_nothing_left "$tmp_before" || clean=no
  [[ $status -eq 0 ]] || { echo "fresh-debian: '$command' failed"; exit 1; }
  [[ $clean == yes ]] || exit 1
done
passed=yes
echo "fresh-debian: all $step commands passed"
