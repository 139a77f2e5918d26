#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet, as root or through sudo.
# A package of another architecture (name:i386) makes that architecture known first.
set -euo pipefail

missing=()
for p in "$@"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

echo "== installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
update_first=0
for p in "${missing[@]}"; do
  case "$p" in
    *:*)
      arch=${p#*:}
      # The architecture must be known before the package lists are read.
      if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        "${as_root[@]}" dpkg --add-architecture "$arch"
        update_first=1
      fi ;;
  esac
done
if [ "$update_first" = 1 ]; then
  "${as_root[@]}" apt-get update -qq
fi
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
  { "${as_root[@]}" apt-get update -qq &&
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
