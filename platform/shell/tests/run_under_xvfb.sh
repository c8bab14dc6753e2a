#!/bin/sh
# Runs a window test on a private X server of its own, with the screen the tests expect.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "this test needs xvfb-run: install the Debian package xvfb (and xauth)" >&2
    exit 1
fi
if ! command -v import >/dev/null 2>&1; then
    echo "this test needs ImageMagick's import: install the Debian package imagemagick" >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
