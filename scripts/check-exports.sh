#!/usr/bin/env bash
# Checks that a provider library exports exactly the 31 interface names, undecorated, and (for the
# DLL) that it imports no MinGW run-time DLL. The POSIX library also exports the hooks through which a
# host answers its dialogs and message boxes (scc-host, the tests): exactly those, and nothing else.
#
#   bash scripts/check-exports.sh so <libcorvane.so>
#   bash scripts/check-exports.sh dll <corvane.dll> [i686|x86_64]   # the DLL, built for that machine
#
# A DLL is read with the MinGW-w64 objdump of its own machine (the i686 one does not read x86-64 files).
set -euo pipefail
kind=$1 lib=$2 want_machine=${3:-}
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
  # The machine field of the PE header: 0x014c i386, 0x8664 x86-64.
  pe=$(od -An -tu4 -j60 -N4 "$lib" 2>/dev/null | tr -d ' ')
  case $(od -An -tx2 -j"$((${pe:-0} + 4))" -N2 "$lib" 2>/dev/null | tr -d ' ') in
    014c) machine=i686 ;;
    8664) machine=x86_64 ;;
    *) echo "FAIL: $lib is not an i386 or x86-64 PE file"; exit 1 ;;
  esac
  echo "machine: $machine"
  if [ -n "$want_machine" ] && [ "$machine" != "$want_machine" ]; then
    echo "FAIL: $lib is built for $machine, not $want_machine"; exit 1
  fi
  dump=$("$machine-w64-mingw32-objdump" -p "$lib")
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
