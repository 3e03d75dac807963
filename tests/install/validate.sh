#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a desktop-data validator when it is installed; status 77 (skipped) when it is not.
#   validate.sh desktop FILE | appstream FILE
set -u
case "$1" in
    desktop) tool=desktop-file-validate; set -- "$2" ;;
    appstream) tool=appstreamcli; set -- validate --no-net --explain "$2" ;;
    *) echo "usage: validate.sh desktop|appstream FILE"; exit 2 ;;
esac
command -v "$tool" > /dev/null || { echo "$tool is not installed: skipped"; exit 77; }
out=$("$tool" "$@" 2>&1)
status=$?
echo "$out"
# desktop-file-validate prints hints without failing; a hint is fine, an error or warning is not.
if echo "$out" | grep -Eq "^[^:]*: (error|warning):"; then exit 1; fi
exit $status
