# Sourced by run-wine-tests.sh: one call of each operation on 10,000 files through corvane.dll, whose
# command lines must stay within Windows' 32,767 characters (the provider splits them into runs; Wine
# does not hold the lines to that limit, so tests/cvs/batches_test.cpp checks the lines themselves).
# This checks the states the files end in. Relative names of about 55 characters, as in a solution.
#
#   session big-add:      add of 10,000 new files in 100 new folders
#   session big-checkin:  check-out, 20 edits, check-in
#   then another user commits 20 other files, and the 20 are edited again
#   session big-rest:     undo, Get, remove
# (three sessions, so that none comes near the two minutes a Wine program is given).
big=$drive/work/big
win_big='C:\work\big'
mkdir -p "$repo/big" "$big"
(cd "$drive/work" && cvs -Q -d "$repo" checkout big)
big_names=()
for folder in $(seq -w 0 99); do
  mkdir -p "$big/Source_Folder_$folder"
  for file in $(seq -w 0 99); do
    name=Source_Folder_$folder/Implementation_of_feature_$folder$file.cpp
    printf '// %s\n' "$name" >"$big/$name"
    big_names+=("$name")
  done
done
# Every 500th file is edited and checked in; every 500th from the 250th is another user's.
edited=() theirs=()
for ((i = 0; i < ${#big_names[@]}; i += 500)); do
  edited+=("${big_names[i]}")
  theirs+=("${big_names[i + 250]}")
done
win_list() { # the Windows paths of the names given, on one line
  local n
  for n in "$@"; do printf ' %s\\%s' "$win_big" "${n//\//\\}"; done
}
all_files=$(win_list "${big_names[@]}")
first_theirs=$(win_list "${theirs[0]}")
writes() { # scc-host lines writing each named file
  local n
  for n in "${@:2}"; do printf 'write %s\\%s %s\n' "$win_big" "${n//\//\\}" "$1"; done
}
big_started=$(date +%s)
session big-add <<SESSION
echo -- open big
open big $win_big
echo -- add 10000
add -m ten_thousand$(for n in "${big_names[@]}"; do printf ' %s\\%s:text' "$win_big" "${n//\//\\}"; done)
echo -- close big
close
SESSION
expect "add 10000" 'SccAdd: SCC_OK (0)'
checks=$((checks + 1))
count=$(find "$repo/big" -name '*.cpp,v' | wc -l)
[ "$count" -eq 10000 ] || fail "the add put $count files into the repository, not 10000"

session big-checkin <<SESSION
open big $win_big
echo -- checkout 10000
checkout$all_files
$(writes edited "${edited[@]}")
echo -- checkin 10000
checkin -m one_comment$all_files
close
SESSION
expect "checkout 10000" 'SccCheckout: SCC_OK (0)'
expect "checkin 10000" 'SccCheckin: SCC_OK (0)'
checks=$((checks + 1))
count=$(find "$big" -name '*.cpp' -perm /222 | wc -l)
[ "$count" -eq 0 ] || fail "$count files are writable after the check-in of all 10000"
for n in "${edited[@]:0:2}" "${edited[@]: -1}"; do expect_head "big/$n" 1.2; done
checks=$((checks + 1))
grep -q '^@one_comment' "$repo/big/${edited[-1]},v" || fail "the last run's commit lacks the comment"

# Another user's revisions of other files; edits of the checked-in ones, as an editor that clears the
# read-only attribute makes them.
other=$work/big-other
(cd "$work" && cvs -Q -d "$repo" checkout -d big-other big)
for n in "${theirs[@]}"; do printf 'theirs\n' >"$other/$n"; done
(cd "$other" && cvs -Q commit -m theirs "${theirs[@]}")
for n in "${edited[@]}"; do
  chmod u+w "$big/$n"
  printf 'thrown away\n' >"$big/$n"
  touch -d '+1 hour' "$big/$n"
done

session big-rest <<SESSION
open big $win_big
echo -- undo 10000
undo$all_files
echo -- get 10000
get$all_files
echo -- show theirs
show$first_theirs
echo -- status theirs
status$first_theirs
echo -- remove 10000
remove$all_files
close
SESSION
expect "undo 10000" 'SccUncheckout: SCC_OK (0)'
expect "get 10000" 'SccGet: SCC_OK (0)'
expect "show theirs" '| theirs'
expect "status theirs" "0x0001 CONTROLLED $first_theirs"
expect "remove 10000" 'SccRemove: SCC_OK (0)'
checks=$((checks + 1))
for n in "${edited[@]}"; do
  [ "$(cat "$(dirname "$big/$n")/.#$(basename "$n").1.2" 2>/dev/null)" = 'thrown away' ] ||
    { fail "the undo kept no copy of the edit of $n"; break; }
done
checks=$((checks + 1))
count=$(find "$big" -name 'Implementation_*.cpp' | wc -l)
[ "$count" -eq 0 ] || fail "$count files are still there after the remove of all 10000"
checks=$((checks + 1))
count=$(cat "$big"/Source_Folder_*/CVS/Entries | grep -c '^/Implementation_[^/]*/-1\.')
[ "$count" -eq 10000 ] || fail "$count files are scheduled for removal, not 10000"
echo "== 10,000 files in one call of add, check-out, check-in, undo, Get and remove: $(($(date +%s) - big_started)) s"
