#!/usr/bin/env bash
# Checks that a provider library exports exactly the 31 interface names, undecorated, and (for the
# DLL) that it imports no MinGW run-time DLL. The POSIX library also exports the hooks through which a
# host answers its dialogs and message boxes (scc-host, the tests): exactly those, and nothing else.
set -euo pipefail
kind=$1 lib=$2
expected="SccAdd SccAddFromScc SccBeginBatch SccCheckin SccCheckout SccCloseProject SccCreateSubProject
SccDiff SccDirDiff SccDirQueryInfo SccEndBatch SccGet SccGetCommandOptions SccGetEvents
SccGetParentProjectPath SccGetProjPath SccGetVersion SccHistory SccInitialize SccIsMultiCheckoutEnabled
SccOpenProject SccPopulateList SccProperties SccQueryInfo SccRemove SccRename SccRunScc SccSetOption
SccUncheckout SccUninitialize SccWillCreateSccFile"
host_hooks="CorvaneHostPushAnswer CorvaneHostPushScript CorvaneHostReset CorvaneHostScriptError
CorvaneHostShown CorvaneHostShownCount CorvaneHostShownKind"
if [ "$kind" = so ]; then
  want=$(echo $expected $host_hooks | tr ' ' '\n' | sort)
  # Every defined dynamic symbol but the version-script node names.
  got=$(nm -D --defined-only "$lib" | awk '$2 != "A" {print $3}' | sort)
else
  want=$(echo $expected | tr ' ' '\n' | sort)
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
  echo "FAIL: exports of $lib differ from the expected names (< missing, > not expected):"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
if [ "$kind" = so ]; then
  echo "ok: $lib exports exactly the 31 names and the $(echo $host_hooks | wc -w) host hooks"
else
  echo "ok: $lib exports exactly the 31 names ($(echo "$got" | wc -l))"
fi
