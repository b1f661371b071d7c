#!/usr/bin/env bash
# Builds VELMORA's Debian package and tries it the way a user of Debian bookworm gets it:
#   1. dpkg-buildpackage -b -us -uc in a copy of the tree (the checkout stays clean), as an
#      ordinary user, tests on, as a build daemon builds it: with only the build dependencies of
#      debian/control installed first (apt-get build-dep), then the tools of
#      scripts/packages-package.txt. On a machine that holds nothing else (CI's tree of its own),
#      a test that needs a program the build dependencies do not bring fails here;
#   2. lintian on the .deb and the .changes: any error or warning fails;
#   3. apt-get install ./velmora_*.deb xscreensaver, as docs/screensaver.md's steps say;
#   4. as an ordinary user: velmora-render from /usr/bin writes a PNG, `man velmora` shows the
#      page, and docs/screensaver.md's steps under Xvfb: ~/.xscreensaver with its three lines
#      (mode "one", VELMORA first), the daemon, and xscreensaver-command -activate runs VELMORA --
#      the screenshot is kept -- and -deactivate ends it; then the settings file of a choice on
#      its settings page;
#   5. apt-get remove --purge velmora leaves none of the package's files behind.
#
# Usage (as root, from anywhere):  bash scripts/test-package.sh
# Environment: JOBS (default: the number of processors), DISPLAY_NUMBER (default: the first free
# one from 50). What it makes stays in the folder under /var/tmp it prints: the package, the
# build's log, lintian's report and the screenshot.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
user=velmora-package-test

fail() {
  echo "test-package: FAILED: $*" >&2
  exit 1
}
step() { echo "== $*"; }

[[ $(id -u) -eq 0 ]] || fail "run it as root (it installs packages and adds a user)"
work=$(mktemp -d /var/tmp/velmora-package.XXXXXX)
chmod 755 "$work"
pids=()
made_user=
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -z $made_user ]] || userdel --remove "$user" 2>/dev/null || true
  rm -rf "$work/velmora" "$work/lintian-tmp"
}
trap cleanup EXIT

# The ordinary user, with a bare environment, who builds the package as a build daemon does and
# tries it: the screensaver daemon runs nothing as root.
if ! id "$user" >/dev/null 2>&1; then
  useradd --create-home --shell /bin/sh "$user"
  made_user=yes
fi
home=$(getent passwd "$user" | cut -d: -f6)
display=
# as_user COMMAND...: the command as the user, in a bare environment. setpriv and env exec it, so
# that "${as_user[@]}" COMMAND & leaves the command's own PID in $! (a function started in the
# background would leave a subshell's).
set_user_command() {
  as_user=(setpriv --reuid="$user" --regid="$user" --init-groups
    env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin
    LANG=C.UTF-8 ${display:+DISPLAY=$display})
}
as_user() { "${as_user[@]}" "$@"; }
set_user_command

# The build dependencies first, and the tools after the build: on a brand-new system the package
# then builds with what debian/control names and nothing else.
step "installing the build dependencies (apt-get build-dep)"
mkdir "$work/velmora"
tar -C "$source_dir" --exclude-vcs --exclude='./build*' --exclude='./obj-*' --exclude=./out \
  --exclude=__pycache__ -cf - . | tar -C "$work/velmora" -xf -
compgen -G '/var/lib/apt/lists/*_Packages' >/dev/null || apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq "$work/velmora" </dev/null \
  >"$work/apt.log" 2>&1 || fail "apt-get build-dep: see $work/apt.log"

step "building the package as $user (dpkg-buildpackage -b -us -uc, $jobs jobs)"
chown -R "$user:" "$work"
start=$(date +%s)
(cd "$work/velmora" && as_user dpkg-buildpackage -b -us -uc -j"$jobs") >"$work/build.log" 2>&1 ||
  fail "dpkg-buildpackage: see $work/build.log"
grep -E '^[0-9]+% tests passed' "$work/build.log" || fail "dh_auto_test ran no tests"
# Built with Debian's hardening flags, the compiler warns of nothing.
! grep -E '^[^ ]+:[0-9]+:[0-9]+: warning:' "$work/build.log" ||
  fail "the package's build gives compiler warnings"
echo "built in $(($(date +%s) - start)) s"
deb=$(cd "$work" && echo velmora_*_*.deb)
[[ -f "$work/$deb" ]] || fail "no velmora_*.deb in $work"

step "installing the tools (scripts/packages-package.txt)"
bash "$source_dir/scripts/install-deps.sh" package >>"$work/apt.log" 2>&1 ||
  fail "installing the tools: see $work/apt.log"

step "lintian"
# lintian leaves caches in its temporary folder: one of this run's own.
mkdir -p "$work/lintian-tmp"
TMPDIR="$work/lintian-tmp" lintian --info --display-info --show-overrides --fail-on error,warning \
  "$work"/velmora_*.changes >"$work/lintian.txt" 2>&1 || {
  cat "$work/lintian.txt"
  fail "lintian found errors or warnings"
}
grep -E '^[EWIO]:' "$work/lintian.txt" || echo "no tags"

step "apt-get install ./$deb xscreensaver"
(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" xscreensaver \
  </dev/null) >"$work/install.log" 2>&1 || fail "apt-get install ./$deb: see $work/install.log"
mapfile -t packaged < <(dpkg -L velmora)
cd "$home"

step "velmora-render --frames 100 --png, as $user"
[[ $(as_user sh -c 'command -v velmora-render') == /usr/bin/velmora-render ]] ||
  fail "velmora-render is not /usr/bin/velmora-render on the user's PATH"
as_user velmora-render --frames 100 --png "$home/render.png" || fail "velmora-render failed"
size=$(identify -format '%wx%h' "$home/render.png") || fail "render.png is not a picture"
[[ $size == 320x200 ]] || fail "render.png is $size, not 320x200"
echo "render.png: $size"

step "man velmora"
page=$(as_user env MANPAGER=cat MANWIDTH=80 man velmora 2>&1) || fail "man velmora: $page"
name_line='velmora +- +a +bouncing +figure'
[[ $page == VELMORA\(6\)* && $page =~ $name_line ]] ||
  fail "man velmora does not show the page: ${page:0:200}"
echo "${page%%$'\n'*}"

step "xscreensaver runs VELMORA under Xvfb"
number=${DISPLAY_NUMBER:-}
if [[ -z $number ]]; then
  for number in {50..99}; do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] || break
  done
fi
display=:$number
set_user_command
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in {1..50}; do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo -display "$display" >/dev/null 2>&1 || fail "Xvfb $display did not start"
# ~/.xscreensaver with the three lines of docs/screensaver.md's steps (mode "one", VELMORA
# first in the programs list), the words of a choice on its settings page after it; then, for the
# test alone, no fading, which would darken the screenshot, and a long idle time.
choose_velmora() {
  cat >"$home/.xscreensaver" <<EOF
mode:      one
selected:  0
programs:  "VELMORA"  velmora $1
fade:		False
unfade:		False
timeout:	0:30:00
EOF
  chown "$user:" "$home/.xscreensaver"
}

# The hack (a script called velmora) ends by running /usr/bin/velmora in its own process.
running() { pgrep -u "$user" -x velmora || true; }

# activate: has the daemon blank the screen, and sets velmora_pid to the program it runs.
activate() {
  as_user xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate failed"
  for _ in {1..50}; do
    velmora_pid=$(running)
    [[ -n $velmora_pid && $(readlink "/proc/$velmora_pid/exe") == /usr/bin/velmora ]] && break
    sleep 0.2
  done
  [[ -n $velmora_pid ]] || fail "no velmora process after activation: see $home/xscreensaver.log"
  [[ $(readlink "/proc/$velmora_pid/exe") == /usr/bin/velmora ]] ||
    fail "the running velmora is $(readlink "/proc/$velmora_pid/exe"), not /usr/bin/velmora"
  tr '\0' '\n' <"/proc/$velmora_pid/environ" | grep -q '^XSCREENSAVER_WINDOW=' ||
    fail "velmora does not have the daemon's window in XSCREENSAVER_WINDOW"
}

deactivate() {
  as_user xscreensaver-command -deactivate >/dev/null ||
    fail "xscreensaver-command -deactivate failed"
  for _ in {1..50}; do
    [[ -z $(running) ]] && break
    sleep 0.1
  done
  [[ -z $(running) ]] || fail "velmora still runs after deactivation"
}

choose_velmora ""
"${as_user[@]}" xscreensaver --no-splash --log "$home/xscreensaver.log" >/dev/null 2>&1 &
pids+=($!)
for _ in {1..50}; do
  as_user xscreensaver-command -time >/dev/null 2>&1 && break
  sleep 0.2
done
activate
echo "velmora runs as pid $velmora_pid"
sleep 2
xwd -root -display "$display" -silent | convert xwd:- "png:$work/xscreensaver.png" ||
  fail "no screenshot"
colours=$(convert "$work/xscreensaver.png" -format '%k' info:)
[[ $colours -ge 64 ]] ||
  fail "the screen shows $colours colours, not VELMORA's picture: see $work/xscreensaver.png"
echo "screenshot: $work/xscreensaver.png, $colours colours"
deactivate
echo "velmora ended on deactivation"

# The settings page's "Rotating palette": the daemon reads the changed file when it activates.
rotating=/usr/share/velmora/examples/rotating.txt
choose_velmora "--settings $rotating"
activate
mapfile -d '' -t arguments <"/proc/$velmora_pid/cmdline"
[[ ${#arguments[@]} -eq 2 && ${arguments[1]} == "$rotating" ]] ||
  fail "the settings page's choice ran: ${arguments[*]}"
deactivate
echo "the settings page's choice \"Rotating palette\" runs velmora $rotating"
as_user xscreensaver-command -exit >/dev/null 2>&1 || true
cp "$home/xscreensaver.log" "$work/"

step "apt-get remove --purge velmora"
DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq velmora </dev/null \
  >"$work/remove.log" 2>&1 || fail "apt-get remove --purge velmora: see $work/remove.log"
left=()
for path in "${packaged[@]}"; do
  [[ $path == /. ]] && continue
  if [[ -d $path && ! -L $path ]]; then
    # A folder may stay when another package owns it too.
    dpkg -S "$path" >/dev/null 2>&1 || left+=("$path/")
  elif [[ -e $path || -L $path ]]; then
    left+=("$path")
  fi
done
[[ ${#left[@]} -eq 0 ]] || fail "left behind after removal: ${left[*]}"
echo "nothing of the package's ${#packaged[@]} paths is left"

echo "test-package: all passed; the package, lintian's report and the screenshot are in $work"
