# SPDX-License-Identifier: MIT
# Sourced by the .ci scripts: the packages they install, the version they
# read, and the check that a package comes out the same twice.

# Installs, as root and without questions, each Debian package named that
# is not installed yet; an :i386 one adds that architecture first.
ci_install() {
  export DEBIAN_FRONTEND=noninteractive
  local missing=() package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ "${#missing[@]}" -gt 0 ] || return 0
  if [[ " ${missing[*]}" == *:i386* ]] &&
     ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -q </dev/null
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# Prints the version the build in directory $1 was configured with.
ci_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# Runs the command after FILE twice, a second apart; FILE, which it makes,
# must have the same bytes both times. Prints both sums.
ci_same_twice() {
  local file="$1" first second
  shift
  "$@"
  first="$(sha256sum "$file")"
  sleep 1
  "$@"
  second="$(sha256sum "$file")"
  echo "$first"
  echo "$second"
  if [ "$first" != "$second" ]; then
    echo "$file is not the same from one run to the next" >&2
    exit 1
  fi
}
