# Sourced by run-wine-tests.sh: one call of each operation on thousands of files through corvane.dll,
# whose command lines must stay within Windows' 32,767 characters (the provider splits them into runs;
# Wine does not hold the lines to that limit, so tests/cvs/batches_test.cpp checks the lines
# themselves). This checks the states the files end in. Relative names of about 55 characters, as in a
# solution. 2,000 files in 20 folders by default (each call several runs of the Windows client, which
# works about ten times slower under Wine than Debian's client natively: some 30 files a second in a
# commit); CORVANE_WINE_BATCH_FOLDERS=100 makes it the 10,000 files of the native batch tests.
#
#   session big-add:      add of the new files in new folders
#   session big-checkin:  check-out, 20 edits, check-in, the history of all (the log split into runs)
#   then another user commits 20 other files, and the 20 are edited again
#   session big-rest:     undo, Get, remove
# (three sessions, so that none comes near the two minutes a Wine program is given).
big=$drive/work/big
win_big='C:\work\big'
mkdir -p "$repo/big" "$big"
(cd "$drive/work" && wine_run checkout-big "$win_install\\cvs.exe" -Q -d "$win_repo" checkout big)
big_folders=${CORVANE_WINE_BATCH_FOLDERS:-20}
# At least 3 folders: the other user's files begin at the 250th.
[[ $big_folders =~ ^[3-9]$|^[1-9][0-9]$|^100$ ]] || { echo "FAIL: CORVANE_WINE_BATCH_FOLDERS must be 3 to 100"; exit 1; }
big_total=$((big_folders * 100))
# The Windows client needs minutes for a call on all of them.
saved_wine_timeout=${wine_timeout:-}
wine_timeout=$((120 + big_folders * 30))
big_names=()
for folder in $(seq -w 0 $((big_folders - 1))); do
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
# scc-host says when each text-out line came: the client's lines must reach the IDE while it works.
export SCC_HOST_TIMES=1
session big-add <<SESSION
echo -- open big
open big $win_big
echo -- add all
add -m many_files$(for n in "${big_names[@]}"; do printf ' %s\\%s:text' "$win_big" "${n//\//\\}"; done)
echo -- close big
close
SESSION
unset SCC_HOST_TIMES
expect "add all" 'SccAdd: SCC_OK (0)'
# The first progress line of the add came in the first half of the call (the stand-in, which copied
# the Linux client's output once it had ended, gave every line at the end of its run).
checks=$((checks + 1))
add_text=$(step "add all")
first_line_ms=$(sed -n 's/^ *text-out (type 1) at \([0-9]*\) ms:$/\1/p' <<<"$add_text")
first_line_ms=${first_line_ms%%$'\n'*}
add_ms=$(sed -n 's/^ *ended at \([0-9]*\) ms$/\1/p' <<<"$add_text")
add_ms=${add_ms##*$'\n'}
if [ -z "$first_line_ms" ] || [ -z "$add_ms" ] || [ $((first_line_ms * 2)) -ge "$add_ms" ]; then
  fail "the add's progress did not arrive while the client worked: first line at ${first_line_ms:-none} ms of ${add_ms:-?} ms"
else
  echo "== the add's first progress line reached the IDE at $first_line_ms ms of $add_ms ms"
fi
checks=$((checks + 1))
count=$(find "$repo/big" -name '*.cpp,v' | wc -l)
[ "$count" -eq "$big_total" ] || fail "the add put $count files into the repository, not $big_total"

session big-checkin <<SESSION
open big $win_big
echo -- checkout all
checkout$all_files
$(writes edited "${edited[@]}")
echo -- checkin all
checkin -m one_comment$all_files
echo -- history all
history$all_files
close
SESSION
expect "checkout all" 'SccCheckout: SCC_OK (0)'
expect "checkin all" 'SccCheckin: SCC_OK (0)'
expect "history all" 'SccHistory: SCC_OK (0)'
checks=$((checks + 1))
count=$(find "$big" -name '*.cpp' -perm /222 | wc -l)
[ "$count" -eq 0 ] || fail "$count files are writable after the check-in of all $big_total"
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
echo -- undo all
undo$all_files
echo -- get all
get$all_files
echo -- show theirs
show$first_theirs
echo -- status theirs
status$first_theirs
echo -- remove all
remove$all_files
close
SESSION
expect "undo all" 'SccUncheckout: SCC_OK (0)'
expect "get all" 'SccGet: SCC_OK (0)'
expect "show theirs" '| theirs'
expect "status theirs" "0x0001 CONTROLLED $first_theirs"
expect "remove all" 'SccRemove: SCC_OK (0)'
checks=$((checks + 1))
for n in "${edited[@]}"; do
  [ "$(cat "$(dirname "$big/$n")/.#$(basename "$n").1.2.kept" 2>/dev/null)" = 'thrown away' ] ||
    { fail "the undo kept no copy of the edit of $n"; break; }
done
checks=$((checks + 1))
count=$(find "$big" -name 'Implementation_*.cpp' | wc -l)
[ "$count" -eq 0 ] || fail "$count files are still there after the remove of all $big_total"
checks=$((checks + 1))
count=$(cat "$big"/Source_Folder_*/CVS/Entries | grep -c '^/Implementation_[^/]*/-1\.')
[ "$count" -eq "$big_total" ] || fail "$count files are scheduled for removal, not $big_total"
echo "== $big_total files in one call of add, check-out, check-in, undo, Get and remove: $(($(date +%s) - big_started)) s"
wine_timeout=$saved_wine_timeout
