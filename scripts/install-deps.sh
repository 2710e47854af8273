#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
set -euo pipefail

packages=(cmake g++ make libfmt-dev nlohmann-json3-dev rapidjson-dev librapidxml-dev
          libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev python3 python3-erfa python3-jplephem
          locales clang)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

lists_updated=0
update_lists_once() {
    if [ "$lists_updated" -eq 0 ]; then
        "${sudo_cmd[@]}" apt-get update -qq
        lists_updated=1
    fi
}

apt_install() {
    update_lists_once
    echo "Installing: $*"
    "${sudo_cmd[@]}" apt-get install -y -qq "$@"
}

# The tests check that numbers are read and written the same under a decimal-comma locale.
ensure_comma_locale() {
    locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' ||
        "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 ||
        echo "could not build the de_DE.UTF-8 locale; the locale test will be skipped"
}

# libFuzzer (-fsanitize=fuzzer) comes with the compiler runtime package of the installed
# clang's major version; releases without that package carry it in clang's own packages.
ensure_fuzzer_runtime() {
    local runtime
    runtime="libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
    installed "$runtime" && return 0
    update_lists_once
    apt-cache show "$runtime" >/dev/null 2>&1 || return 0
    apt_install "$runtime"
}

if [ ${#missing[@]} -gt 0 ]; then
    apt_install "${missing[@]}"
fi
ensure_fuzzer_runtime
# ccache only speeds up rebuilds: its absence is not an error.
if ! command -v ccache >/dev/null 2>&1; then
    apt_install ccache || echo "ccache not available; building without it"
fi
ensure_comma_locale
