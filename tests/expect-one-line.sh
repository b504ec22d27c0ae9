#!/usr/bin/env bash
# expect-one-line.sh CODE LINE -- COMMAND...: passes when COMMAND exits with CODE and writes exactly LINE,
# one line, to its standard error (the standard output is ignored).
set -u
code=$1 line=$2
shift 3
err=$("$@" 2>&1 >/dev/null)
got=$?
if [ "$got" -ne "$code" ]; then
  printf 'expected exit %s, got %s\n%s\n' "$code" "$got" "$err"
  exit 1
fi
if [ "$err" != "$line" ]; then
  printf 'expected exactly one line:\n%s\ngot:\n%s\n' "$line" "$err"
  exit 1
fi
exit 0
