#!/usr/bin/env bash
# Writes a settings file for the demo in the program's own fixed layout (Windows-1251,
# 1024 bytes, the header at 0, label k at 100*(k+1) followed by its value and ten blanks):
# the given port, USB auto-detection on (so the simulator, published as the maker's USB
# bridge, is found whatever its number), through the terminal.
#   write-demo-settings.sh FILE PORT
set -euo pipefail
file=$1
port=$2

cp1251() { printf '%b' "$1" | iconv -f UTF-8 -t CP1251; }
put_at() { dd of="$file" bs=1 seek="$1" conv=notrunc status=none; }

head -c 1024 /dev/zero | tr '\0' ' ' >"$file"
cp1251 'Файл конфигурации программы "Zelpo_K_WIFI_Configurator".\r\n!!!НЕ ИЗМЕНЯТЬ ВРУЧНУЮ!!!\r\n' | put_at 0

labels=(
  '\r\n\r\n\r\nНомер COM порта: '
  '\r\n\r\nСкорость COM порта: '
  '\r\n\r\nАвтоопределение USB-порта: '
  '\r\n\r\nРаботаем только с USB-портами: '
  '\r\n\r\nРаботаем только с крановыми терминалами: '
  '\r\n\r\nСетевой адрес терминала: '
  '\r\n\r\nРаботаем с модулем Wi-Fi напрямую: '
)
#       port    speed  auto USB-only crane address direct
values=("$port" 115200 1    1        0     1       0)

for k in "${!labels[@]}"; do
  { cp1251 "${labels[$k]}"; printf '%s          ' "${values[$k]}"; } | put_at $((100 * (k + 1)))
done
