#!/usr/bin/env bash
# Builds the Debian packages of a build tree with CPack, unpacks them and checks them.
# boolequ, the programs: what a desktop and a package manager look for: both programs, the
# menu entry, the icons, the AppStream metadata, the manual pages, the bash completion of
# boolequ-cli and the copyright and changelog; the validators and `man --warnings` must report
# nothing. The copyright and the metadata name the licence of LICENSE, MIT (Debian's name:
# Expat), and the copyright holds its text. It holds nothing of the other two packages.
# python3-boolequ (when PYTHON is given): the module in Debian's dist-packages, for PYTHON's
# minor version; imported from the unpacked files alone, it solves.
# libboolequ-dev: the headers, archives and CMake package; a program of another project
# (consumer/) builds against the unpacked files, with CXX and CXX_FLAGS.
# Each has its copyright, and nothing outside /usr. The README's install commands must name
# the packages that this build makes.
# Usage: check_package.sh CPACK BUILD_DIR VERSION SCRATCH_DIR "ICON_SIZES..." README LICENSE
#                         CMAKE CXX "CXX_FLAGS" [PYTHON ["PYTHON_ENVIRONMENT"]]
# PYTHON_ENVIRONMENT: NAME=VALUE words that PYTHON needs to load the module (the sanitizers').
set -euo pipefail
cpack=$1
build=$2
version=$3
scratch=$4
icon_sizes=$5
readme=$6
license=$7
cmake=$8
cxx=$9
cxx_flags=${10}
python=${11:-}
python_environment=${12:-}
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  exit 1
fi
architecture=$(dpkg --print-architecture)
packages=(boolequ libboolequ-dev)
[ -z "$python" ] || packages+=(python3-boolequ)
for package in "${packages[@]}"; do
  [ -f "$scratch/${package}_${version}_$architecture.deb" ] ||
    { echo "no ${package}_${version}_$architecture.deb; cpack made: $(ls "$scratch")"; exit 1; }
done
name=boolequ_${version}_$architecture.deb
deb=$scratch/$name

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

for folder in usr/include usr/lib; do
  [ ! -e "$root/$folder" ] || fail "boolequ holds /$folder, which belongs to the other packages"
done

# Unpacks a package into package_root ($scratch/root-PACKAGE) and checks what every package
# holds.
unpack() {
  local package=$1
  package_root=$scratch/root-$package
  dpkg-deb -x "$scratch/${package}_${version}_$architecture.deb" "$package_root"
  [ "$(dpkg-deb -f "$scratch/${package}_${version}_$architecture.deb" Package)" = "$package" ] ||
    fail "$package: the field Package is not $package"
  [ -f "$package_root/usr/share/doc/$package/copyright" ] || fail "$package: no copyright file"
}

if [ -n "$python" ]; then
  python_deb=$scratch/python3-boolequ_${version}_$architecture.deb
  unpack python3-boolequ
  python_root=$package_root
  python_version=$("$python" -c 'import sys; print(*sys.version_info[:2], sep=".")')
  next_version=$("$python" -c 'import sys; print(sys.version_info[0], sys.version_info[1] + 1, sep=".")')
  depends=$(dpkg-deb -f "$python_deb" Depends)
  for dependency in "python3 (>= $python_version~)" "python3 (<< $next_version)" libbdd0c2; do
    grep -qF "$dependency" <<<"$depends" || fail "python3-boolequ: Depends lacks $dependency: $depends"
  done
  module_dir=$python_root/usr/lib/python3/dist-packages/boolequ
  suffix=$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
  for file in __init__.py __init__.pyi py.typed "_boolequ$suffix"; do
    [ -f "$module_dir/$file" ] || fail "python3-boolequ: no dist-packages/boolequ/$file"
  done
  # shellcheck disable=SC2086 # NAME=VALUE words
  count=$(env PYTHONPATH="$python_root/usr/lib/python3/dist-packages" $python_environment \
    "$python" -c "import boolequ
assert boolequ.__file__.startswith('$python_root/'), boolequ.__file__
print(boolequ.solve('a+b*c', 'b+a*c').count)" 2>&1) || true
  [ "$count" = 6 ] || fail "python3-boolequ: the unpacked module does not solve: $count"
fi

dev_deb=$scratch/libboolequ-dev_${version}_$architecture.deb
unpack libboolequ-dev
dev_root=$package_root
grep -q '\blibbdd-dev\b' <<<"$(dpkg-deb -f "$dev_deb" Depends)" ||
  fail "libboolequ-dev: Depends lacks libbdd-dev"
[ -f "$dev_root/usr/include/boolequ/boolequ.h" ] || fail "libboolequ-dev: no /usr/include/boolequ/boolequ.h"
output=$(bash "$here/check_consumer.sh" "$cmake" "$cxx" "$cxx_flags" "$dev_root/usr" \
  "$scratch/consumer" 2>&1) || fail "libboolequ-dev: $output"

for package in "${packages[@]}"; do
  package_name=${package}_${version}_$architecture.deb
  grep -qF "./build/$package_name" "$readme" || fail "the README does not install ./build/$package_name"
done
grep -qF "sudo apt-get install ./build/$name" "$readme" ||
  fail "the README does not install ./build/$name"

for package_root in "$root" "$scratch"/root-*; do
  outside=$(cd "$package_root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
  [ -z "$outside" ] || fail "$(basename "$package_root"): files outside /usr: $outside"
done

if [ "$failures" -gt 0 ]; then
  for package in "${packages[@]}"; do
    echo "Files of the package $package:" >&2
    dpkg-deb -c "$scratch/${package}_${version}_$architecture.deb" >&2
  done
  exit 1
fi
echo "${packages[*]}: every file in place; the validators report nothing; the module solves" \
  "and a program builds against the development files."
