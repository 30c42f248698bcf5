#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Vendors client-zip, the page's ZIP writer, from npm at the pinned version
# and checks it against the pinned digest, so the build never needs npm or
# the network: bash src/web/page/vendor/update.sh [VERSION DIGEST]
set -euo pipefail
cd "$(dirname "$0")"
version="${1:-2.5.1}"
integrity="${2:-sha512-yOvNSBsQX1B7wtdvIVXJEIIShrlPiX+adhli7sWvQhsx3nX1DjvpSt+AwOxaX+3DCsT/Yx0nRy5hIjRLIYfebw==}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "client-zip@$version" >/dev/null)
tarball="$work/client-zip-$version.tgz"
got="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [ "$got" != "$integrity" ]; then
  echo "client-zip $version: digest $got, not the pinned $integrity" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work"
{
  echo "// SPDX-License-Identifier: MIT"
  echo "// client-zip $version from npm ($integrity), unchanged below"
  echo "// this comment, which carries its licence (package/LICENSE.txt):"
  # awk ends every line, the licence's last one too, which has no newline.
  awk '{ sub(/ +$/, ""); print ($0 == "" ? "//" : "// " $0) }' "$work/package/LICENSE.txt"
  cat "$work/package/index.js"
} > client-zip.js
echo "client-zip.js is client-zip $version"
