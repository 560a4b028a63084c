#!/usr/bin/env bash
# Checks zevlon as an installed program and as a Debian package:
#  - with GoogleTest and Google Benchmark hidden from CMake, a configure
#    still makes both programs' targets and no test; the package preset
#    (BUILD_TESTING=OFF) builds both programs and nothing of the tests;
#  - `cmake --install` into a DESTDIR installs exactly the expected files;
#  - the desktop entry (with not even a hint) and the AppStream metadata
#    (pedantic, no warning) validate, the scenario files' MIME type too, and
#    both man pages render without a warning;
#  - the package builds and lintian finds no error;
#  - apt-get installs it; zevlon-run from PATH prints its version and the
#    defaults' result, Debian's python3 imports the installed module and gets
#    the same result, bash-completion finds both programs' completion, the
#    installed window prints its version with no display, starts offscreen
#    and closes with exit status 0 on SIGTERM (it closes as its close box does);
#  - apt-get removes it, leaving none of its files and the packages as they
#    were before.
# Meant for CI (root on Debian 12); elsewhere it uses sudo. It refuses to run
# when zevlon is installed already, since it would remove it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEVLON_BUILD_DIR:-$root/build-package}"
id=org.zevlon.Zevlon
version="$(sed -n 's/^project(zevlon VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"

"$root/scripts/install-deps.sh" desktop-file-utils appstream man-db lintian dpkg-dev file shared-mime-info libxml2-utils
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
# Other scripts on the same machine may be installing packages: take turns.
apt_get() { flock /tmp/apt.lock "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes apt-get -qq "$@"; }
fail() { echo "check_package: $*" >&2; exit 1; }

work="$(mktemp -d)"
installed_by_us=false
cleanup() {
  if $installed_by_us; then apt_get remove -y zevlon >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== without the test frameworks"
cmake -S "$root" -B "$work/no-frameworks" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE >/dev/null 2>"$work/no-frameworks.log"
grep -q 'GoogleTest not found' "$work/no-frameworks.log" || fail "a configure without GoogleTest did not say so"
help="$(cmake --build "$work/no-frameworks" --target help)"
grep -qw zevlon <<<"$help" && grep -qw zevlon-run <<<"$help" || fail "a configure without GoogleTest has no programs"
! grep -q '_test' <<<"$help" || fail "a configure without GoogleTest has tests"

echo "== the package preset's build, cmake --install into a DESTDIR"
cmake --preset package -S "$root" -B "$build" >/dev/null
targets=(zevlon zevlon-run zevlon_data)
python_module=""
python_stubs=""
if grep -qx 'ZEVLON_BUILD_PYTHON:BOOL=ON' "$build/CMakeCache.txt"; then
  targets+=(zevlon_python)
  python_module="/usr/lib/python3/dist-packages/zevlon$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')"
  python_stubs="/usr/lib/python3/dist-packages/zevlon-stubs/__init__.pyi
/usr/lib/python3/dist-packages/zevlon-stubs/py.typed"
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null
[ ! -e "$build/tests" ] && [ ! -e "$build/bench" ] || fail "the package's build has tests or benchmarks"
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >/dev/null
expected="$(sort <<LIST | sed '/^$/d'
$python_module
$python_stubs
/usr/bin/zevlon
/usr/bin/zevlon-run
/usr/share/applications/$id.desktop
/usr/share/bash-completion/completions/zevlon
/usr/share/bash-completion/completions/zevlon-run
/usr/share/doc/zevlon/changelog.gz
/usr/share/doc/zevlon/copyright
/usr/share/icons/hicolor/16x16/apps/$id.png
/usr/share/icons/hicolor/32x32/apps/$id.png
/usr/share/icons/hicolor/48x48/apps/$id.png
/usr/share/icons/hicolor/64x64/apps/$id.png
/usr/share/icons/hicolor/128x128/apps/$id.png
/usr/share/icons/hicolor/256x256/apps/$id.png
/usr/share/icons/hicolor/scalable/apps/$id.svg
/usr/share/man/man1/zevlon-run.1.gz
/usr/share/man/man1/zevlon.1.gz
/usr/share/metainfo/$id.metainfo.xml
/usr/share/mime/packages/$id.xml
/usr/share/zsh/vendor-completions/_zevlon
LIST
)"
actual="$(cd "$work/dest" && find . ! -type d | sed 's|^\.||' | sort)"
diff <(echo "$expected") <(echo "$actual") || fail "the installed files differ from the list (< expected, > installed)"
for size in 16 32 48 64 128 256; do
  file "$work/dest/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size," \
    || fail "the ${size}x${size} icon is not a PNG of that size"
done

echo "== desktop entry, AppStream metadata, man pages"
desktop_report="$(desktop-file-validate "$work/dest/usr/share/applications/$id.desktop" 2>&1)" \
  || fail "desktop-file-validate: $desktop_report"
[ -z "$desktop_report" ] || fail "desktop-file-validate: $desktop_report"
# Pedantic notes are shown; the one left is the application id's capital
# letter, which names the desktop entry and the icon as well.
appstream_report="$(appstreamcli validate --pedantic --no-net "$work/dest/usr/share/metainfo/$id.metainfo.xml" 2>&1)" \
  || fail "appstreamcli: $appstream_report"
echo "$appstream_report"
! grep -q '^[EWI]:' <<<"$appstream_report" || fail "appstreamcli reports more than pedantic notes"
# The MIME type builds into a database of its own and claims *.zevlon.
mkdir -p "$work/mime/packages" && cp "$work/dest/usr/share/mime/packages/$id.xml" "$work/mime/packages/"
xmllint --noout "$work/mime/packages/$id.xml"
mime_errors="$(XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1)"
[ -z "$mime_errors" ] || fail "update-mime-database: $mime_errors"
grep -qx 'application/x-zevlon:\*\.zevlon' "$work/mime/globs" || fail "the MIME type does not claim *.zevlon"
grep -q '^MimeType=application/x-zevlon;$' "$work/dest/usr/share/applications/$id.desktop" \
  || fail "the desktop entry does not open scenario files"
for page in zevlon zevlon-run; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/dest/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
done

echo "== the Debian package"
deb="$(ZEVLON_BUILD_DIR="$build" "$root/scripts/package.sh" 2>"$work/package.log")" || { cat "$work/package.log" >&2; fail "the package did not build"; }
[ "$(basename "$deb")" = "zevlon_${version}_amd64.deb" ] || fail "the package is called $(basename "$deb")"
status=0
report="$(lintian --fail-on error "$deb" 2>&1)" || status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian reports an error"

echo "== apt-get install, run, apt-get remove"
if dpkg-query -W -f='${db:Status-Abbrev}' zevlon 2>/dev/null | grep -q '^i'; then
  fail "zevlon is installed already; remove it first (this check installs and removes it)"
fi
packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n' | grep '^ii' | sort; }
names() { awk '{print $2}' | sort; }
before="$(packages)"
# apt's download sandbox reads the package as the user _apt.
mkdir -m 755 "$work/deb" && cp "$deb" "$work/deb/" && chmod 644 "$work/deb/"*.deb
apt_get install -y --no-install-recommends "$work/deb/$(basename "$deb")" >/dev/null
installed_by_us=true

[ "$(command -v zevlon-run)" = /usr/bin/zevlon-run ] || fail "zevlon-run on PATH is $(command -v zevlon-run)"
[ "$(zevlon-run --version | head -n 1)" = "zevlon-run $version" ] || fail "zevlon-run --version prints $(zevlon-run --version)"
[ "$(zevlon-run)" = "$(printf 'steps 1280\nstep 0.0078125\nend_z 0.9406062733120893\nend_v -0.09466792564896019')" ] \
  || fail "the installed zevlon-run does not print the defaults' result"
[ "$(man -w zevlon-run)" = /usr/share/man/man1/zevlon-run.1.gz ] || fail "man does not find zevlon-run(1)"
diff <(echo "$expected") <(dpkg-query -L zevlon | while read -r path; do [ -d "$path" ] || echo "$path"; done | sort) \
  || fail "the package's files differ from the list"
if [ -n "$python_module" ]; then
  # From a folder of its own, so that nothing but the installed module can be imported.
  mkdir "$work/python"
  imported="$(cd "$work/python" && /usr/bin/python3 -c '
import subprocess, numpy, zevlon
csv = subprocess.run(["zevlon-run", "--steps", "1280", "--points", "-"], capture_output=True, text=True,
                     check=True).stdout.splitlines()
rows = numpy.array([[float(x) for x in line.split(",")] for line in csv[csv.index("t,z,v") + 1:]])
print(zevlon.__file__, zevlon.refine().steps, numpy.array_equal(zevlon.points(1280), rows))')"
  [ "$imported" = "$python_module 1280 True" ] || fail "the installed Python module prints $imported"
fi
if [ -r /usr/share/bash-completion/bash_completion ]; then
  for command in zevlon zevlon-run; do
    bash --norc --noprofile -c 'source /usr/share/bash-completion/bash_completion && __load_completion "$1" && complete -p "$1"' \
      _ "$command" >/dev/null || fail "bash-completion does not find the completion of $command"
  done
fi
version_line="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM zevlon --version | head -n 1)"
[ "$version_line" = "zevlon $version" ] || fail "zevlon --version with no display prints $version_line"
# SIGTERM after five seconds: exit status 0 proves the window got as far as its
# event loop and closed in order; an earlier exit or a crash fails.
mkdir -m 700 "$work/runtime"
started=$SECONDS
status=0
XDG_RUNTIME_DIR="$work/runtime" LC_NUMERIC=ru_RU.UTF-8 QT_QPA_PLATFORM=offscreen \
  timeout --preserve-status -s TERM 5 /usr/bin/zevlon || status=$?
[ "$status" -eq 0 ] || fail "the installed window ended with status $status"
[ $((SECONDS - started)) -ge 5 ] || fail "the installed window ended by itself before it was closed"

apt_get remove -y zevlon >/dev/null
installed_by_us=false
dpkg-query -W -f='${db:Status-Abbrev}' zevlon 2>/dev/null | grep -q '^[ir]' && fail "zevlon is still known to dpkg"
while read -r path; do
  [ ! -e "$path" ] || fail "$path is left after apt-get remove"
done <<<"$expected"
[ ! -e /usr/share/doc/zevlon ] || fail "/usr/share/doc/zevlon is left after apt-get remove"
# What the package pulled in goes too, so the machine has the packages it had.
pulled_in="$(comm -13 <(names <<<"$before") <(packages | names))"
if [ -n "$pulled_in" ]; then
  # shellcheck disable=SC2086
  apt_get purge -y $pulled_in >/dev/null
fi
[ "$before" = "$(packages)" ] || fail "the installed packages differ from those before the check"
echo "check_package: all checks passed"
