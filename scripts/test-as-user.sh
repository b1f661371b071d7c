#!/usr/bin/env bash
# Runs the whole test suite (scripts/test.sh) as an ordinary user, as a developer runs it: a user
# made for it, with sudo for apt, in a copy of this checkout (without its builds) in its home.
#
# Usage (as root, from anywhere):  bash scripts/test-as-user.sh
# The user and the copy stay, so that a failure can be looked into; a later run starts anew.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
user=velmora-developer

[[ $(id -u) -eq 0 ]] || { echo "test-as-user: run it as root (it adds a user)" >&2; exit 2; }
if ! command -v sudo >/dev/null; then
  apt-get update -qq </dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sudo </dev/null
fi
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
echo "$user ALL=(ALL) NOPASSWD: ALL" >"/etc/sudoers.d/$user"
chmod 440 "/etc/sudoers.d/$user"
home=$(getent passwd "$user" | cut -d: -f6)

as_user() {
  setpriv --reuid="$user" --regid="$user" --init-groups \
    env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/bin:/usr/bin:/bin "$@"
}

rm -rf "$home/velmora"
mkdir "$home/velmora"
tar -C "$source_dir" --exclude='./build*' --exclude='./obj-*' --exclude=__pycache__ -cf - . |
  tar -C "$home/velmora" -xf -
chown -R "$user:" "$home/velmora"
cd "$home/velmora"
as_user bash scripts/test.sh </dev/null
