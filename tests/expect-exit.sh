#!/usr/bin/env bash
# expect-exit.sh CODE PATTERN -- COMMAND...: passes when COMMAND exits with CODE and its standard error
# holds PATTERN (a fixed string; empty matches anything).
set -u
code=$1 pattern=$2
shift 3
err=$("$@" 2>&1 >/dev/null)
got=$?
if [ "$got" -ne "$code" ]; then
  printf 'expected exit %s, got %s\n%s\n' "$code" "$got" "$err"
  exit 1
fi
if [ -n "$pattern" ] && ! grep -qF -- "$pattern" <<<"$err"; then
  printf 'expected the message to hold: %s\ngot: %s\n' "$pattern" "$err"
  exit 1
fi
exit 0
