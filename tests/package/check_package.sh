#!/usr/bin/env bash
# Builds the Debian package of a build tree with CPack, unpacks it and checks what a
# desktop and a package manager look for: both programs, the menu entry, the icons, the
# AppStream metadata, the manual pages, the bash completion of boolequ-cli and the copyright
# and changelog; the validators and `man --warnings` must report nothing. The copyright and
# the metadata name the licence of LICENSE, MIT (Debian's name: Expat), and the copyright
# holds its text.
# The README's install command must name the package that this build makes.
# Usage: check_package.sh CPACK BUILD_DIR VERSION SCRATCH_DIR "ICON_SIZES..." README LICENSE
set -euo pipefail
cpack=$1
build=$2
version=$3
scratch=$4
icon_sizes=$5
readme=$6
license=$7

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  exit 1
fi
name=boolequ_${version}_$(dpkg --print-architecture).deb
deb=$scratch/$name
[ -f "$deb" ] || { echo "no $deb; cpack made: $(ls "$scratch")"; exit 1; }

failures=0
fail() {
  echo "package: $*" >&2
  failures=$((failures + 1))
}

# The control fields; Depends comes from the libraries that the programs link, and the SVG
# plugin that draws the window icon.
[ "$(dpkg-deb -f "$deb" Package)" = boolequ ] || fail "Package is not boolequ"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6svg6; do
  grep -q "\\b$library\\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr

for program in boolequ boolequ-cli; do
  [ -x "$usr/bin/$program" ] || fail "no program /usr/bin/$program"
done
"$usr/bin/boolequ-cli" --help >/dev/null || fail "the packaged boolequ-cli does not run"

desktop=$usr/share/applications/boolequ.desktop
if [ -f "$desktop" ]; then
  output=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
  [ -z "$output" ] || fail "desktop-file-validate: $output"
else
  fail "no desktop file"
fi

icons=$usr/share/icons/hicolor
[ -f "$icons/scalable/apps/boolequ.svg" ] || fail "no scalable icon"
for size in $icon_sizes; do
  icon=$icons/${size}x${size}/apps/boolequ.png
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif ! file -b "$icon" | grep -q "^PNG image data, $size x $size,"; then
    fail "${size}x${size} icon: $(file -b "$icon")"
  fi
done

metainfo=$usr/share/metainfo/org.boolequ.boolequ.metainfo.xml
if [ -f "$metainfo" ]; then
  output=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $output"
  if grep -qE '^[EW]: ' <<<"$output"; then fail "appstreamcli validate: $output"; fi
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" ||
    fail "the metainfo names no release $version"
  grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo shows no screenshot"
  grep -q '<launchable type="desktop-id">boolequ.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch boolequ.desktop"
  grep -q '<project_license>MIT</project_license>' "$metainfo" ||
    fail "the metainfo does not name the licence MIT"
else
  fail "no AppStream metainfo"
fi

for page in boolequ boolequ-cli; do
  manual=$usr/share/man/man1/$page.1.gz
  if [ ! -f "$manual" ]; then
    fail "no manual page $page(1)"
    continue
  fi
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null) ||
    fail "man $page failed"
  [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
done

completion=$usr/share/bash-completion/completions/boolequ-cli
if [ -f "$completion" ]; then
  # shellcheck disable=SC2016 # expanded by the inner bash
  bash -c 'source "$1" && complete -p boolequ-cli' bash "$completion" >/dev/null 2>&1 ||
    fail "the bash completion does not complete boolequ-cli"
else
  fail "no bash completion of boolequ-cli"
fi

doc=$usr/share/doc/boolequ
if [ -f "$doc/copyright" ]; then
  # The text of the licence paragraph, its lines unindented and "." read as an empty line.
  copyright_text=$(sed -n '/^License: Expat$/,/^[^ ]/{/^ /p}' "$doc/copyright" | sed 's/^ //; s/^\.$//')
  [ -n "$copyright_text" ] || fail "the copyright names no licence Expat"
  [ "$copyright_text" = "$(sed -n '/^Permission is hereby granted/,$p' "$license")" ] ||
    fail "the copyright's licence text differs from $license"
else
  fail "no copyright file"
fi
if [ -f "$doc/changelog.gz" ]; then
  zcat "$doc/changelog.gz" | head -n 1 | grep -q "^boolequ ($version) " ||
    fail "the changelog's newest entry is not version $version"
else
  fail "no changelog"
fi

grep -qF "sudo apt-get install ./build/$name" "$readme" ||
  fail "the README does not install ./build/$name"

outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"

if [ "$failures" -gt 0 ]; then
  echo "Files of the package:" >&2
  dpkg-deb -c "$deb" >&2
  exit 1
fi
echo "$deb: every file in place; the validators report nothing."
