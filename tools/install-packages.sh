#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need:
# the list that .ci/run installs. Installs only what is missing; without the
# rights to install, prints the exact command and fails.
set -euo pipefail
set -f
cd "$(dirname "$0")/.."

packages=()
collecting=0
while IFS= read -r line; do
  if [[ $collecting == 0 && $line == *"apt-get install"* ]]; then
    collecting=1
    line=${line#*apt-get install}
  fi
  [[ $collecting == 1 ]] || continue
  for word in ${line//\\/ }; do
    [[ $word == -* || $word == \$* ]] || packages+=("$word")
  done
  [[ $line == *\\ ]] || break
done < .ci/run

if ! command -v dpkg-query > /dev/null; then
  echo "This is not a Debian system; install the equivalents of: ${packages[*]}" >&2
  exit 1
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[[ ${#missing[@]} == 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) == 0 ]]; then
  SUDO=()
elif command -v sudo > /dev/null && sudo -n true 2> /dev/null; then
  SUDO=(sudo)
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
