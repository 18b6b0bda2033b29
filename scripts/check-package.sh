#!/usr/bin/env bash
# Builds the Debian package from a built tree, installs it on this machine with
# dpkg, checks what it installed and removes it again, leaving nothing behind.
#
#   scripts/check-package.sh BUILD_DIR
#
# Needs root (dpkg). Without root it skips, except under CI=true, where a skip
# is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/check-package.sh BUILD_DIR}

if [ "$(id -u)" -ne 0 ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "error: the package check installs a package and needs root" >&2
    exit 1
  fi
  echo "package check skipped: it installs a package and needs root"
  exit 0
fi
# The check removes what it installed; it must not take away a real installation.
if dpkg-query -W -f='${Status}' trelvix 2>/dev/null | grep -q 'ok installed'; then
  echo "error: trelvix is installed on this machine; remove it before the package check" >&2
  exit 1
fi

fail() {
  echo "package check: $*" >&2
  exit 1
}

cmake --build "$build" --target package
arch=$(dpkg --print-architecture)
shopt -s nullglob
debs=("$build"/trelvix_*_"$arch".deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one trelvix_<version>_$arch.deb in $build, found ${#debs[@]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "trelvix_${version}_${arch}.deb" ] || fail "$deb is not named trelvix_${version}_${arch}.deb"
echo "package: $deb"

# Debian's own judgement of the package: an error or a warning fails it; the
# info and pedantic notes are listed for a reader to weigh.
echo "== lintian =="
# --fail-on none: the tags decide below, while lintian failing to run still stops the check.
lintian_out=$(lintian --fail-on none --display-info --pedantic --display-experimental "$deb")
[ -z "$lintian_out" ] || printf '%s\n' "$lintian_out"
if grep -qE '^[EW]: ' <<<"$lintian_out"; then
  fail "lintian reports errors or warnings on $deb"
fi

# Dependencies come from the binaries: the Qt libraries and libnl among them.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6core6 libnl-route-3-200 libc6 qt6-qpa-plugins libcap2-bin; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "Depends lacks $lib: $depends"
done

# Every path the package holds, and which of them this machine had before.
mapfile -t paths < <(dpkg-deb -c "$deb" | awk '{print $6}' | sed -e 's|^\./|/|' -e 's|/$||' |
                     grep -v '^/\?$')
new_paths=()
for p in "${paths[@]}"; do
  [ -e "$p" ] || [ -L "$p" ] || new_paths+=("$p")
done

cleanup() {
  if dpkg-query -W -f='${Status}' trelvix 2>/dev/null | grep -q 'installed'; then
    dpkg -P trelvix >/dev/null || true
  fi
}
trap cleanup EXIT

dpkg -i "$deb"

echo "== installed: programs =="
[ "$(command -v trelvix-cli)" = /usr/bin/trelvix-cli ] || fail "trelvix-cli is not /usr/bin/trelvix-cli"
[ -x /usr/bin/trelvix ] || fail "/usr/bin/trelvix missing"
help=$(/usr/bin/trelvix-cli --help)
grep -q '^Usage:' <<<"$help" || fail "trelvix-cli --help printed no usage"

echo "== installed: the ARP helper and its capability =="
helper=/usr/libexec/trelvix/trelvix-arp
[ -x "$helper" ] || fail "$helper missing"
getcap "$helper"
getcap "$helper" | grep -q 'cap_net_admin[=+]ep' || fail "$helper lacks cap_net_admin+ep"
[ ! -e /usr/bin/trelvix-arp ] || fail "the helper must not be in /usr/bin"
# Only the group may run it: a user outside it gets no ARP entries of its own.
[ "$(stat -c '%U:%G %a' "$helper")" = "root:trelvix 750" ] ||
  fail "$helper is $(stat -c '%U:%G %a' "$helper"), not root:trelvix 750"
if runuser -u nobody -- "$helper" flush 1 2>/dev/null; then
  fail "a user outside the group trelvix could run $helper"
fi

echo "== installed: copyright and changelog =="
copyright=/usr/share/doc/trelvix/copyright
for part in 'Files: \*' 'Copyright: 2026 The Trelvix developers' 'Qt 6' 'LGPL-3' 'libnl' \
            'LGPL-2.1' 'Files: nlohmann/\*'; do
  grep -q "$part" "$copyright" || fail "$copyright does not name $part"
done
zcat /usr/share/doc/trelvix/changelog.gz | head -n 1 | grep -qF "trelvix ($version)" ||
  fail "the changelog's first entry is not for $version"

echo "== installed: desktop entry, icon, metainfo =="
desktop=/usr/share/applications/org.trelvix.Trelvix.desktop
desktop-file-validate "$desktop"
grep -qx 'Exec=trelvix' "$desktop" || fail "the desktop entry does not start trelvix"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon.svg not in the hicolor theme"
appstreamcli validate --no-net /usr/share/metainfo/org.trelvix.Trelvix.metainfo.xml

echo "== installed: manual pages =="
man_text=$(MANWIDTH=80 MANPAGER=cat man trelvix 2>&1)
for section in NAME SYNOPSIS OPTIONS FILES ENVIRONMENT "SEE ALSO"; do
  grep -q "^$section" <<<"$man_text" || fail "man trelvix has no $section section"
done
grep -qE 'trelvix +- +find +and +configure' <<<"$man_text" || fail "man trelvix did not render"
grep -q 'trelvix-cli(1)' <<<"$man_text" || fail "man trelvix does not refer to trelvix-cli(1)"
man_text=$(MANWIDTH=80 MANPAGER=cat man trelvix-cli 2>&1)
for section in NAME SYNOPSIS "EXIT STATUS" EXAMPLES FILES "SEE ALSO"; do
  grep -q "^$section" <<<"$man_text" || fail "man trelvix-cli has no $section section"
done
grep -qE 'trelvix-cli +- +find +and +configure' <<<"$man_text" || fail "man trelvix-cli did not render"

echo "== installed: the manual =="
pdf=/usr/share/doc/trelvix/trelvix.pdf
cmp "$pdf" "$build/bin/trelvix.pdf" || fail "$pdf differs from the built manual"
# Its pages, bookmarks, pictures and code are checked in the build (tests/manual).

echo "== installed: setup-record folder =="
records=/usr/share/ZEL/trelvix
[ "$(ls -A "$records")" = README ] || fail "$records should hold only its README"
grep -q 'SetupRecord0.REC' "$records/README" || fail "$records/README does not name the files"

echo "== removed =="
dpkg -r trelvix
left=()
for p in "${new_paths[@]}"; do
  if [ -e "$p" ] || [ -L "$p" ]; then left+=("$p"); fi
done
[ ${#left[@]} -eq 0 ] || fail "dpkg -r left behind: ${left[*]}"
echo "package check: all passed (${#new_paths[@]} paths installed and removed)"
