#!/usr/bin/env bash
# tools/check_format.py over a small repository: only the lines a change touches are judged, a
# namespace's two-space closing comment passes, new files not yet added count, the change is
# measured from the merge base with main (or the last commit without one), and no file is
# ever rewritten, and the trailing comments a changed line realigns are judged with it.
# Usage: format_check_test.sh SOURCE_DIR WORK_DIR
set -uo pipefail
src=$1; work=$2
rm -rf "$work"; mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t
repo=$work/repo
g() { git -C "$repo" "$@" >/dev/null 2>&1; }
check() { python3 "$src/tools/check_format.py" "$repo" > "$work/$1.out" 2>&1; echo $? > "$work/$1.rc"; }
rc() { cat "$work/$1.rc"; }
has() { grep -qF -- "$2" "$work/$1.out"; }

mkdir -p "$repo/src/galaxy"
git init -q -b work "$repo"
cp "$src/.clang-format" "$repo/"
# An old line that is not in the code's format: no change below touches it.
cat > "$repo/src/galaxy/old.cpp" <<'EOF'
#include "galaxy/old.h"

namespace {

int   gBadlySpaced  =  1;

}  // namespace

int First() { return gBadlySpaced; }
EOF
g add -A && g commit -qm one
g branch main

# 1. A well formatted line beside the old one, on a branch off main: nothing to report.
sed -i 's/^int First() { return gBadlySpaced; }$/int First() { return gBadlySpaced; }\nint Second() { return 2; }/' \
  "$repo/src/galaxy/old.cpp"
g commit -qam two
check clean
[ "$(rc clean)" = 0 ] || { fail "a well formatted change was refused"; cat "$work/clean.out"; }
has clean "merge base with main" || fail "the change was not measured from the merge base with main"

# 2. A badly formatted line in a later commit: it is named, the old line is not; the file stays.
echo 'int Third( ) {return 3;}' >> "$repo/src/galaxy/old.cpp"
g commit -qam three
before=$(md5sum < "$repo/src/galaxy/old.cpp")
check bad
[ "$(rc bad)" = 1 ] || fail "a badly formatted line passed"
has bad "-int Third( ) {return 3;}" || fail "the badly formatted line was not shown"
has bad "+int Third() { return 3; }" || fail "the fix was not shown"
has bad "gBadlySpaced  =" && fail "an old line the change did not touch was reported"
[ "$before" = "$(md5sum < "$repo/src/galaxy/old.cpp")" ] || fail "the checked file was rewritten"

# 3. Without main the last commit alone is the change; a file not yet added counts whole, and
#    its namespace closes with two spaces.
g branch -D main
sed -i '$d' "$repo/src/galaxy/old.cpp"
g commit -qam four
printf 'namespace {\n\nint gFresh = 0;\n\n}  // namespace\n\nint Fresh() { return gFresh; }\n' > "$repo/src/galaxy/fresh.cpp"
check fresh
[ "$(rc fresh)" = 0 ] || { fail "a new file in the code's format was refused"; cat "$work/fresh.out"; }
has fresh "the commit before HEAD" || fail "without main the change was not the last commit"
echo 'int   Stale(){return 0;}' >> "$repo/src/galaxy/fresh.cpp"
check fresh_bad
[ "$(rc fresh_bad)" = 1 ] || fail "a badly formatted line in a file not yet added passed"
has fresh_bad "src/galaxy/fresh.cpp" || fail "the new file was not named"
has fresh_bad "-}  // namespace" && fail "a namespace's two-space closing comment was reported"

# 4. A changed line in a braced list makes clang-format realign an old comment of the list: the
#    old line is not reported.
rm "$repo/src/galaxy/fresh.cpp"
printf 'const int kList[] = {\n    1,     // one\n    2,\n    // a note\n    3,\n};\n' > "$repo/src/galaxy/list.cpp"
g add -A && g commit -qm five
sed -i 's/a note/a changed note/' "$repo/src/galaxy/list.cpp"
g commit -qam six
check neighbour
[ "$(rc neighbour)" = 0 ] || { fail "an old line realigned beside a changed one was reported"; cat "$work/neighbour.out"; }

# 5. Files outside the checked folders and other kinds of file are not judged.
mkdir -p "$repo/data"
echo 'int   x=1;' > "$repo/data/notes.cpp"
echo 'int   x=1;' > "$repo/src/galaxy/notes.txt"
check outside
[ "$(rc outside)" = 0 ] || { fail "a file outside the checked folders or kinds was judged"; cat "$work/outside.out"; }

# 6. A longer line added to a struct whose members' trailing comments are aligned: clang-format
#    moves the old members' comments out to the new one's column. The new line is in format
#    alone, but the old ones it realigns are judged with it; a trailing comment beyond a blank
#    line is in a block of its own and stays unjudged.
rm -rf "$repo/data" "$repo/src/galaxy/notes.txt"
cat > "$repo/src/galaxy/face.h" <<'EOF2'
struct Face {
  int size;      // in pixels
  float scale;   // of the advance

  int old;        // beyond a blank line
};
EOF2
g add -A && g commit -qm seven
sed -i 's|^  float scale;   // of the advance$|&\n  const char* fontFile;   // beside the fonts|' "$repo/src/galaxy/face.h"
g commit -qam eight
check realigned
[ "$(rc realigned)" = 1 ] || { fail "trailing comments realigned by a longer line passed"; cat "$work/realigned.out"; }
has realigned "+  int size;               // in pixels" || fail "the first realigned comment was not shown"
has realigned "+  float scale;            // of the advance" || fail "the second realigned comment was not shown"
has realigned "2 changed lines differ" || fail "the realigned lines were not counted"
has realigned "+  int old;" && fail "a comment beyond a blank line was judged with the block"

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "format check: every case held"
