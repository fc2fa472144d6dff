#!/usr/bin/env bash
# Writes a gzipped man page for PROGRAM from its --help and --version.
#   make-man-page.sh PROGRAM "one-line description" OUTPUT.1.gz
set -euo pipefail
program=$1
description=$2
output=$3
# The simulator names its ports directory in its help: the page shows the variable, not
# the build machine's value.
XDG_RUNTIME_DIR='$XDG_RUNTIME_DIR' help2man --no-info --no-discard-stderr \
  --name="$description" --section=1 "$program" | gzip -9n >"$output.tmp"
mv "$output.tmp" "$output"
