#!/usr/bin/env bash
# Checks that a provider library exports exactly the 31 interface names, undecorated, and (for the
# DLL) that it imports no MinGW run-time DLL.
set -euo pipefail
kind=$1 lib=$2
expected="SccAdd SccAddFromScc SccBeginBatch SccCheckin SccCheckout SccCloseProject SccCreateSubProject
SccDiff SccDirDiff SccDirQueryInfo SccEndBatch SccGet SccGetCommandOptions SccGetEvents
SccGetParentProjectPath SccGetProjPath SccGetVersion SccHistory SccInitialize SccIsMultiCheckoutEnabled
SccOpenProject SccPopulateList SccProperties SccQueryInfo SccRemove SccRename SccRunScc SccSetOption
SccUncheckout SccUninitialize SccWillCreateSccFile"
want=$(echo $expected | tr ' ' '\n' | sort)
if [ "$kind" = so ]; then
  got=$(nm -D --defined-only "$lib" | awk '{print $3}' | grep '^Scc' | sort)
else
  dump=$(i686-w64-mingw32-objdump -p "$lib")
  # The export table: lines of "[ordinal] name" after "[Ordinal/Name Pointer] Table".
  got=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s+\[' | awk '{print $NF}' | sort)
  imports=$(echo "$dump" | awk '/DLL Name:/ {print $3}' | sort -u)
  echo "imports: $(echo $imports)"
  if echo "$imports" | grep -qiE 'libgcc|libstdc|libwinpthread|mingw'; then
    echo "FAIL: $lib imports a MinGW run-time DLL"; exit 1
  fi
fi
if [ "$got" != "$want" ]; then
  echo "FAIL: exports of $lib differ from the 31 names:"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
echo "ok: $lib exports exactly the 31 names ($(echo "$got" | wc -l))"
