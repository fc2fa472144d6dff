#!/usr/bin/env bash
# Builds the Debian package and checks it as an operator's PC would meet it: every file in
# place, lintian without errors, the udev rule well formed, and the programs unpacked from
# the package running — the command line's version and help, the window started from a
# folder it cannot write keeping its settings in $XDG_CONFIG_HOME across two starts, and a
# settings file beside it (a portable copy) winning over that.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
package=$(scripts/package.sh | tail -n 1)
echo "check-package: built $package in $((SECONDS - started)) s"

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check-package: FAIL: $*" >&2
  failures=$((failures + 1))
}

version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "package version is not $version"
[ "$(basename "$package")" = "zelpo-k-wifi-configurator_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "package file name $(basename "$package")"
dpkg-deb -f "$package" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"

# --- The file list -------------------------------------------------------------------------
expected=(
  usr/bin/zelpo-k-wifi-configurator
  usr/bin/zelpo-k-wifi-cli
  usr/bin/wifi-module-sim
  usr/share/zelpo-k-wifi/Zelpo_K_WIFI_Presets.cfg
  usr/share/applications/zelpo-k-wifi-configurator.desktop
  usr/share/icons/hicolor/scalable/apps/zelpo-k-wifi-configurator.svg
  usr/share/icons/hicolor/48x48/apps/zelpo-k-wifi-configurator.png
  usr/lib/udev/rules.d/70-zelpo-k-wifi.rules
  usr/share/man/man1/zelpo-k-wifi-configurator.1.gz
  usr/share/man/man1/zelpo-k-wifi-cli.1.gz
  usr/share/man/man1/wifi-module-sim.1.gz
  usr/share/doc/zelpo-k-wifi-configurator/copyright
  usr/share/doc/zelpo-k-wifi-configurator/changelog.gz
)
listing=$(dpkg-deb -c "$package" | awk '{print $6}' | sed 's|^\./||')
for item in "${expected[@]}"; do
  grep -qx "$item" <<<"$listing" || fail "the package lacks $item"
done

# --- lintian -------------------------------------------------------------------------------
lintian_out=$(lintian --pedantic "$package" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$lintian_out" ] || echo "$lintian_out"
if grep -q '^E: ' <<<"$lintian_out"; then fail "lintian reports errors"; fi

# --- Unpacked, the files themselves --------------------------------------------------------
root=$work/root
dpkg-deb -x "$package" "$root"
chmod 755 "$work" "$root"
desktop-file-validate "$root/usr/share/applications/zelpo-k-wifi-configurator.desktop" ||
  fail "desktop entry not valid"
grep -qx 'Exec=zelpo-k-wifi-configurator' "$root/usr/share/applications/zelpo-k-wifi-configurator.desktop" ||
  fail "the desktop entry does not start the window program"
grep -qx 'Icon=zelpo-k-wifi-configurator' "$root/usr/share/applications/zelpo-k-wifi-configurator.desktop" ||
  fail "the desktop entry does not name the icon"
file -b "$root/usr/share/icons/hicolor/48x48/apps/zelpo-k-wifi-configurator.png" | grep -q 'PNG image data, 48 x 48' ||
  fail "the PNG icon is not 48x48"
for program in zelpo-k-wifi-configurator zelpo-k-wifi-cli wifi-module-sim; do
  file -b "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
  zcat "$root/usr/share/man/man1/$program.1.gz" | grep -q '^\.TH' || fail "no man page for $program"
done
zcat "$root/usr/share/man/man1/zelpo-k-wifi-cli.1.gz" | grep -q 'ports' ||
  fail "the command line's man page lacks its commands"

# --- The udev rule -------------------------------------------------------------------------
rule=$root/usr/lib/udev/rules.d/70-zelpo-k-wifi.rules
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify --resolve-names=never "$rule" || fail "udevadm verify rejects the rule"
else
  # This udevadm cannot verify a file (systemd < 253): every rule line must be
  # KEY[{attr}] OP "value" pairs joined by commas, and every GOTO must find its LABEL.
  scripts/check-udev-rule.sh "$rule" || fail "the udev rule is not well formed"
fi
grep -q 'ATTRS{idVendor}=="10c4".*TAG+="uaccess"' "$rule" || fail "no uaccess for CP210x bridges"
grep -q 'ATTRS{product}=="ZELPO-K USB to UART Bridge Controller".*TAG+="uaccess"' "$rule" ||
  fail "no uaccess for the maker's bridge"
# uaccess takes effect in 73-seat-late.rules, so the rule must sort before it.
[[ "$(basename "$rule")" < "73-seat-late.rules" ]] || fail "the rule sorts after 73-seat-late"

# --- The programs, unpacked ----------------------------------------------------------------
# As an ordinary user: root could write the read-only folder anyway.
home=$work/home
mkdir -p "$home/run"
chmod 700 "$home/run"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# A clean environment of the user's own: a command line with the program and its arguments
# appended (a plain command, so that a background one's $! is the program itself).
as_operator=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config"
  XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen "${as_user[@]}")
chmod a-w "$root/usr/bin"

for program in zelpo-k-wifi-cli wifi-module-sim; do
  out=$("${as_operator[@]}" "$root/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version printed \"$out\""
  "${as_operator[@]}" "$root/usr/bin/$program" --help | grep -q "Usage: $program" || fail "$program --help"
done

settings=$home/config/zelpo-k-wifi/Zelpo_K_WIFI_Configurator.cfg
beside=$root/usr/bin/Zelpo_K_WIFI_Configurator.cfg
# Starts the window, waits for its first paint (ZELPO_REPORT_READY), asks it to close as
# the desktop does (SIGTERM, which it turns into a normal exit), and waits for the end.
start_and_close_window() {
  # The child truncates its output only once it runs: a previous start's "ready" must not
  # be there to be seen before that.
  rm -f "$work/window.out" "$work/window.err"
  "${as_operator[@]}" env ZELPO_REPORT_READY=1 "$root/usr/bin/zelpo-k-wifi-configurator" \
    >"$work/window.out" 2>"$work/window.err" &
  local pid=$! waited=0
  until grep -qx ready "$work/window.out" || ! kill -0 "$pid" 2>/dev/null || [ $waited -ge 1200 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  grep -qx ready "$work/window.out" ||
    { fail "the window did not show itself in $((waited / 10)) s"; cat "$work/window.err" >&2; }
  kill -TERM "$pid" 2>/dev/null || true
  waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the window did not end on SIGTERM"; }
  local status=0
  wait "$pid" || status=$?
  [ $status -eq 0 ] || { cat "$work/window.err" >&2; fail "the window ended with status $status"; }
}
# The six bytes at an offset of a settings file (a value and the start of its blanks).
value_at() { dd if="${3:-$settings}" bs=1 skip="$1" count=6 status=none; }
put_at() { printf '%s' "$2" | dd of="${3:-$settings}" bs=1 seek="$1" conv=notrunc status=none; }

start_and_close_window
if [ -f "$settings" ]; then
  [ "$(stat -c %s "$settings")" -eq 1024 ] || fail "the new settings file is not 1024 bytes"
  [ "$(value_at 123)" = "1     " ] || fail "new settings file: port \"$(value_at 123)\""
  [ "$(value_at 739)" = "1     " ] || fail "new settings file: direct handling \"$(value_at 739)\""
  [ "$(stat -c %a "$(dirname "$settings")")" = 700 ] || fail "the settings folder is not private"
else
  fail "no settings file in \$XDG_CONFIG_HOME after the first start"
fi
[ ! -e "$beside" ] || fail "a settings file appeared beside the read-only program"

if [ -f "$settings" ]; then
  # The operator's choices of the first run: port 7 at 19200, USB auto-detection on. The
  # second start reads them; auto-detection forces "USB ports only" on, which is saved.
  put_at 123 '7         '
  put_at 224 '19200     '
  put_at 331 '1         '
  before=$(head -c 100 "$settings" | od -An -tx1)
  start_and_close_window
  [ "$(value_at 224)" = "19200 " ] || fail "second start lost the speed: \"$(value_at 224)\""
  [ "$(value_at 331)" = "1     " ] || fail "second start lost auto-detection: \"$(value_at 331)\""
  [ "$(value_at 435)" = "1     " ] || fail "second start did not save USB ports only: \"$(value_at 435)\""
  [ "$(value_at 123)" = "7     " ] || fail "second start lost the port: \"$(value_at 123)\""
  [ "$(head -c 100 "$settings" | od -An -tx1)" = "$before" ] || fail "the header changed"
  [ ! -e "$beside" ] || fail "a settings file appeared beside the read-only program"
fi

if [ -f "$settings" ]; then
  # A portable copy: a settings file beside the program wins, even in a read-only folder.
  chmod u+w "$root/usr/bin"
  cp "$settings" "$beside"
  put_at 435 '0         ' "$beside"
  [ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup "$beside"
  chmod a-w "$root/usr/bin"
  kept=$(od -An -tx1 "$settings")
  start_and_close_window
  [ "$(value_at 435 "$beside")" = "1     " ] || fail "the settings file beside the program was not used"
  [ "$(od -An -tx1 "$settings")" = "$kept" ] || fail "the file in \$XDG_CONFIG_HOME changed beside a portable copy"
fi

if [ $failures -ne 0 ]; then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package: all checks passed ($((SECONDS - started)) s)"
