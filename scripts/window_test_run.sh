#!/bin/sh
# Runs a window test binary with its arguments and passes its output on. It fails when the
# binary fails, and when the toolkit reported a critical warning on standard error
# ("Gtk-CRITICAL", "GLib-GObject-CRITICAL" ...) in a test the allow-list does not name with
# that warning: such a warning is a fault of ours (a control made smaller than it can be
# drawn, a negative size) until it is traced to the toolkit itself.
#   scripts/window_test_run.sh BINARY [ARGUMENTS...]
set -u
here=$(dirname "$0")
allowed="$here/toolkit_criticals_allowed.txt"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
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
exit "$criticals"
