#!/bin/sh
# Runs a window test binary with its arguments and passes its output on. It fails when the
# binary fails, and when the toolkit reported a critical warning on standard error
# ("Gtk-CRITICAL", "GLib-GObject-CRITICAL" ...) in a test the allow-list does not name with
# that warning: such a warning is a fault of ours (a control made smaller than it can be
# drawn, a negative size) until it is traced to the toolkit itself. A run that ran no test (a
# filter that no longer matches) fails too: it proves nothing.
#   scripts/window_test_run.sh [--screen WxHxD] BINARY [ARGUMENTS...]
# With --screen it runs the binary on a virtual display of its own of that size: the X server
# picks a free display number itself (-displayfd), so that many runs can start at once, as
# CTest starts the suites of the window tests.
set -u
here=$(dirname "$0")
allowed="$here/toolkit_criticals_allowed.txt"
log=$(mktemp)
server=""
trap 'rm -f "$log"; if [ -n "$server" ]; then kill "$server" 2>/dev/null; fi' EXIT
if [ "${1:-}" = "--screen" ]; then
  screen=$2
  shift 2
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number" 2>/dev/null &
  server=$!
  tries=0
  until grep -q '^[0-9]' "$number" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$server" 2>/dev/null; then
      echo "the virtual display did not start" >&2
      rm -f "$number"
      exit 1
    fi
    sleep 0.05
  done
  DISPLAY=":$(head -n 1 "$number")"
  export DISPLAY
  rm -f "$number"
fi
"$@" >"$log" 2>&1
status=$?
cat "$log"
# Each critical warning with the test it came in; those the allow-list names are let pass.
awk -v allowed="$allowed" '
  BEGIN {
    while ((getline line < allowed) > 0) {
      if (line ~ /^#/ || line == "") continue
      split(line, part, "|")
      tests[++n] = part[1]
      texts[n] = part[2]
    }
  }
  /^\[ RUN      \]/ { test = $4 }
  /-CRITICAL \*\*/ {
    for (i = 1; i <= n; ++i) if (test == tests[i] && index($0, texts[i]) > 0) next
    print "toolkit critical warning in " test ": " $0
    ++found
  }
  END { exit found > 0 ? 1 : 0 }
' "$log" >&2
criticals=$?
if [ "$status" -ne 0 ]; then exit "$status"; fi
if grep -q '^\[==========\] Running 0 tests' "$log"; then
  echo "no test ran" >&2
  exit 1
fi
exit "$criticals"
