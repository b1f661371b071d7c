#!/usr/bin/env bash
# Installs the Debian packages listed in debian-packages.txt that are not installed yet, and the
# npm package that drives chromium in the web page's tests (web/tests/package-lock.json).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

install_debian_packages() {
  local missing=() package status
  while read -r package; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done <"$here/debian-packages.txt"
  [[ ${#missing[@]} -eq 0 ]] && return 0
  local sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  echo "installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" </dev/null
}

install_web_test_packages() {
  local tests=$here/../web/tests
  [[ -d "$tests/node_modules/playwright-core" ]] && return 0
  echo "installing: playwright-core (npm, into web/tests)"
  npm ci --prefix "$tests" --no-audit --no-fund --loglevel=error </dev/null
}

install_debian_packages
install_web_test_packages
