#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
set -euo pipefail

packages=(cmake g++ make libfmt-dev nlohmann-json3-dev rapidjson-dev librapidxml-dev
          libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev python3 python3-erfa python3-jplephem
          locales)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
ccache_wanted=()
command -v ccache >/dev/null 2>&1 || ccache_wanted=(ccache)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# The tests check that numbers are read and written the same under a decimal-comma locale.
ensure_comma_locale() {
    locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' ||
        "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 ||
        echo "could not build the de_DE.UTF-8 locale; the locale test will be skipped"
}

if [ ${#missing[@]} -eq 0 ] && [ ${#ccache_wanted[@]} -eq 0 ]; then
    ensure_comma_locale
    exit 0
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
# ccache only speeds up rebuilds: its absence is not an error.
if [ ${#ccache_wanted[@]} -gt 0 ]; then
    "${sudo_cmd[@]}" apt-get install -y -qq ccache || echo "ccache not available; building without it"
fi
ensure_comma_locale
