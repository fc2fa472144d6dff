#!/usr/bin/env bash
# A syntax check of a udev rules file for machines whose udevadm has no "verify": every
# rule line is KEY[{attr}] OP "value" pairs joined by commas, the keys are udev's,
# assignments use assignment operators, and every GOTO finds its LABEL.
#   check-udev-rule.sh FILE
set -euo pipefail
file=$1
status=0
match_keys='ACTION|DEVPATH|KERNEL|KERNELS|NAME|SYMLINK|SUBSYSTEM|SUBSYSTEMS|DRIVER|DRIVERS|ATTR|ATTRS|SYSCTL|ENV|CONST|TAG|TAGS|TEST|PROGRAM|RESULT'
assign_keys='NAME|SYMLINK|OWNER|GROUP|MODE|SECLABEL|ATTR|SYSCTL|ENV|TAG|RUN|LABEL|GOTO|IMPORT|OPTIONS'
pair="[A-Z_]+(\\{[^}\"]+\\})?[[:space:]]*(==|!=|=|\\+=|-=|:=)[[:space:]]*\"[^\"]*\""
lineno=0
labels=()
gotos=()
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  [[ "$line" =~ ^[[:space:]]*(#.*)?$ ]] && continue
  if ! [[ "$line" =~ ^[[:space:]]*${pair}([[:space:]]*,[[:space:]]*${pair})*[[:space:]]*$ ]]; then
    echo "$file:$lineno: not a list of KEY OP \"value\" pairs" >&2
    status=1
    continue
  fi
  while [[ "$line" =~ ^[[:space:]]*,?[[:space:]]*([A-Z_]+)(\{[^}\"]+\})?[[:space:]]*(==|!=|=|\+=|-=|:=)[[:space:]]*\"([^\"]*)\"(.*)$ ]]; do
    key=${BASH_REMATCH[1]} op=${BASH_REMATCH[3]} value=${BASH_REMATCH[4]} line=${BASH_REMATCH[5]}
    case $op in
      ==|!=) [[ "$key" =~ ^(${match_keys})$ ]] || { echo "$file:$lineno: $key cannot be matched" >&2; status=1; } ;;
      *) [[ "$key" =~ ^(${assign_keys})$ ]] || { echo "$file:$lineno: $key cannot be assigned" >&2; status=1; } ;;
    esac
    [ "$key" = LABEL ] && labels+=("$value")
    [ "$key" = GOTO ] && gotos+=("$lineno:$value")
  done
done <"$file"
for entry in "${gotos[@]}"; do
  target=${entry#*:}
  printf '%s\n' "${labels[@]}" | grep -qx "$target" ||
    { echo "$file:${entry%%:*}: GOTO \"$target\" has no LABEL" >&2; status=1; }
done
exit $status
