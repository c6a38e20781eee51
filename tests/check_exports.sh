#!/usr/bin/env bash
# The shared library exports exactly the functions the public header declares
# (yx functions and YXU_ routines) and nothing else.
# Usage: check_exports.sh <public header> <shared library>
set -euo pipefail
header=$1 library=$2

declared=$(grep -E '^YX_EXPORT ' "$header" | sed -E 's/\(.*//; s/.*[ *&]//' | sort -u)
exported=$(nm -D --defined-only -C "$library" | awk '{ $1 = ""; $2 = ""; print }' |
  sed -E 's/^ +//; s/\(.*//' | sort -u)

if [ "$declared" != "$exported" ]; then
  echo "declared but not exported:"; comm -23 <(echo "$declared") <(echo "$exported")
  echo "exported but not declared:"; comm -13 <(echo "$declared") <(echo "$exported")
  exit 1
fi
echo "exports match the header: $(echo "$declared" | wc -l) functions"
