#!/usr/bin/env bash
# Installs the Debian packages that are missing from a set: `run` (building and running VELMORA,
# scripts/packages-run.txt), `web` (building the web page, scripts/packages-web.txt), `test` (those
# and what the tests add, scripts/packages-test.txt) or `package` (what scripts/test-package.sh
# needs, scripts/packages-package.txt), `windows` (scripts/build-windows.sh's cross-build,
# scripts/packages-windows.txt) or `windows-test` (what scripts/test-windows.sh adds,
# scripts/packages-windows-test.txt).
# Nothing is asked of apt when every package is installed already.
#
#   bash scripts/install-deps.sh run|web|test|package|windows|windows-test
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

case ${1:-} in
  run) lists=("$here/packages-run.txt") ;;
  web) lists=("$here/packages-web.txt") ;;
  test) lists=("$here/packages-run.txt" "$here/packages-web.txt" "$here/packages-test.txt") ;;
  package) lists=("$here/packages-package.txt") ;;
  windows) lists=("$here/packages-windows.txt") ;;
  windows-test) lists=("$here/packages-windows-test.txt") ;;
  *) echo "usage: bash scripts/install-deps.sh run|web|test|package|windows|windows-test" >&2; exit 2 ;;
esac

wanted=$(grep -hv -e '^#' -e '^[[:space:]]*$' "${lists[@]}")
# dpkg-query names each package it knows with its state; those it does not know are missing too.
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $wanted 2>/dev/null |
  awk '$2 == "installed" {print $1}' || true)
missing=$(comm -23 <(sort -u <<<"$wanted") <(sort -u <<<"$installed"))
[[ -z "$missing" ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "installing: $(tr '\n' ' ' <<<"$missing")"
"${sudo[@]}" apt-get update -qq </dev/null
# shellcheck disable=SC2086
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  $missing </dev/null
