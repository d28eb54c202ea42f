#!/bin/bash
# Runs a command on a virtual desktop of its own (Xvfb with openbox) and returns its exit code;
# 77 (skipped) where the desktop's tools are missing.
#   on_display.sh <command> [arguments...]
source "$(dirname "$0")/e2e_lib.sh"
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "SKIP: no Xvfb or openbox"; exit 77; }
e2e_start_display
e2e_desktop_sanitizers
code=0
ASAN_OPTIONS=$E2E_ASAN LSAN_OPTIONS=$E2E_LSAN QT_QPA_PLATFORM=xcb "$@" || code=$?
exit "$code"
