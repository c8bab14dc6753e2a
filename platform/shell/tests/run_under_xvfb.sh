#!/bin/sh
# Runs a window test on a private X server of its own, with the screen the tests expect.
# The server chooses a free display itself (-displayfd), so tests started together never
# race for one display number, and the test starts only once the server takes connections.
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "this test needs Xvfb: install the Debian package xvfb" >&2
    exit 1
fi
if ! command -v import >/dev/null 2>&1; then
    echo "this test needs ImageMagick's import: install the Debian package imagemagick" >&2
    exit 1
fi
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/server.log" &
server=$!
waited=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$waited" -ge 1200 ]; then
        echo "the X server did not start:" >&2
        cat "$dir/server.log" >&2
        kill "$server" 2>/dev/null
        rm -rf "$dir"
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$status"
