#!/usr/bin/env bash
# expect-lines.sh REGEX... -- COMMAND...: passes when COMMAND exits with 0 and every extended REGEX
# matches a line of its standard output.
set -u
patterns=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do patterns+=("$1"); shift; done
shift
out=$("$@" 2>&1)
got=$?
if [ "$got" -ne 0 ]; then
  printf 'expected exit 0, got %s\n%s\n' "$got" "$out"
  exit 1
fi
for p in "${patterns[@]}"; do
  if ! grep -qE -- "$p" <<<"$out"; then
    printf 'expected a line matching: %s\ngot:\n%s\n' "$p" "$out"
    exit 1
  fi
done
exit 0
