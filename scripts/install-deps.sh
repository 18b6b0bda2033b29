#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# Only what is missing is installed, so a second run costs a few dpkg queries.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev
  nlohmann-json3-dev
  libgtest-dev libgmock-dev
  libbenchmark-dev
  libnl-3-dev libnl-route-3-dev
  iproute2 libcap2-bin
  xvfb xauth
  # the window's accessible tree read as a screen reader reads it
  at-spi2-core python3-pyatspi dbus
  # the window manager that frames the window in the pictures of docs/screenshots.sh
  openbox
  clang-14 libclang-rt-14-dev
  # the Debian package and the checks of what it installs
  dpkg-dev file man-db desktop-file-utils appstream poppler-utils
  # the manual typeset in the build and checked: Markdown, WeasyPrint, its fonts, qpdf
  python3-markdown python3-pymdownx weasyprint fonts-dejavu-core qpdf
  # the package as Debian judges it, and the manual pages' lint
  lintian mandoc groff-base bsdextrautils
  # the Windows build: the cross compiler, GoogleTest's sources, Wine to run its tests
  g++-mingw-w64-x86-64-posix googletest wine wine64
  # the Windows program: the icon drawn, the installer and the zip (dpkg-dev above unpacks Qt's source)
  librsvg2-bin icoutils nsis zip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "error: packages are missing (${missing[*]}) and this user cannot install them" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
