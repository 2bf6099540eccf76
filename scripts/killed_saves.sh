#!/usr/bin/env bash
# Kills `vornel-tool resave DOC DOC` at each of its writes in turn (strace's fault injection),
# then starts the tool again, as a user would after a crash, and checks that the document is
# as it was (or, after a save that finished, opens as the same document) and that nothing is
# left beside it and no note in the journal.
#   scripts/killed_saves.sh TOOL DOCUMENT...
# Prints one line per document: its kill points and how many left something behind.
set -uo pipefail

tool=$1
shift
failed=0
for source in "$@"; do
  name=$(basename "$source")
  work=$(mktemp -d)
  export XDG_STATE_HOME="$work/state"
  mkdir -p "$work/docs"
  bad=0
  points=0
  for ((n = 1; n <= 1000; n++)); do
    rm -rf "$work/docs"/*
    cp "$source" "$work/docs/$name"
    strace -f -o /dev/null -e trace=write,pwrite64 -e inject=write,pwrite64:signal=KILL:when=$n \
      "$tool" resave "$work/docs/$name" "$work/docs/$name" >/dev/null 2>&1
    finished=$?
    "$tool" folders >/dev/null 2>&1  # the next start
    points=$n
    left=$(ls -A "$work/docs" | grep -vxF "$name" | wc -l)
    notes=$(ls -A "$work/state/vornel/temporary" 2>/dev/null | wc -l)
    if ! cmp -s "$source" "$work/docs/$name" &&
       ! cmp -s <("$tool" dump "$source" 2>&1) <("$tool" dump "$work/docs/$name" 2>&1); then
      echo "$name, write $n: the document changed"
      bad=$((bad + 1))
    elif [ "$left" -ne 0 ] || [ "$notes" -ne 0 ]; then
      echo "$name, write $n: $left files and $notes notes left"
      bad=$((bad + 1))
    fi
    [ "$finished" -eq 0 ] && break
  done
  echo "$name: $points kill points, $bad left something behind"
  [ "$bad" -ne 0 ] && failed=1
  rm -rf "$work"
done
exit $failed
