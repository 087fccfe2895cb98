#!/usr/bin/env bash
# The set-up on a machine that lacks packages: the package manager is a stub that records its
# calls, and ensure_packages runs as run.sh and test.sh run it (set -euo pipefail).
# Usage: setup_test.sh SOURCE_DIR WORK_DIR
set -uo pipefail
src=$1; work=$2
rm -rf "$work"; mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A bin folder of stubs. With "stub-dpkg" a stub dpkg-query answers from $work/installed (the
# real one exits 1 when a listed package is missing, and so does the stub); apt-get records its
# arguments and "installs" by adding names to that file, failing where STUB_APT_FAIL says.
# Only the tools the set-up needs are there, so sudo is not unless a case adds it.
make_bin() {
  local bin=$1 t
  rm -rf "$bin"; mkdir -p "$bin"
  for t in awk sed grep cat; do ln -s "$(command -v $t)" "$bin/$t"; done
  cat > "$bin/apt-get" <<STUB
#!/bin/bash
echo "apt-get \$*" >> "$work/calls"
case "\$1" in
  update) [ "\${STUB_APT_FAIL:-}" = update ] && exit 100 ;;
  install) [ "\${STUB_APT_FAIL:-}" = install ] && { echo "E: Unable to locate package" >&2; exit 100; }
           for a in "\$@"; do case "\$a" in -*|install) ;; *) echo "\$a" >> "$work/installed" ;; esac; done ;;
esac
exit 0
STUB
  chmod +x "$bin/apt-get"
}
stub_dpkg() {
  cat > "$1/dpkg-query" <<STUB
#!/bin/bash
shift 2   # -W -f=...
rc=0
for p in "\$@"; do
  if grep -qx "\$p" "$work/installed" 2>/dev/null; then echo "\$p install ok installed"
  else echo "dpkg-query: no packages found matching \$p" >&2; rc=1; fi
done
exit \$rc
STUB
  chmod +x "$1/dpkg-query"
}

# run_setup NAME PACKAGES...: ensure_packages with that list; output in $work/NAME.out.
run_setup() {
  local name=$1; shift
  ( set -euo pipefail
    . "$src/tools/setup.sh"
    KELDRAVIN_PACKAGES=("$@")
    ensure_packages ) > "$work/$name.out" 2>&1
}

missing=keldravin-surely-not-a-package-$$

# 1. The real dpkg-query has never heard of the package: the set-up must reach the install
#    call with its name (it used to stop silently at the query), then say it is still missing.
make_bin "$work/bin"; ln -s "$(command -v dpkg-query)" "$work/bin/dpkg-query"; ln -s "$(command -v id)" "$work/bin/id"
rm -f "$work/calls"
PATH="$work/bin" run_setup real-query "$missing"; rc=$?
grep -qx "apt-get install -y -qq --no-install-recommends $missing" "$work/calls" 2>/dev/null ||
  fail "the install call was not reached with $missing: $(cat "$work/calls" 2>/dev/null)"
grep -q "installing 1 missing Debian packages: $missing" "$work/real-query.out" || fail "it did not say what it installs"
[ $rc -ne 0 ] && grep -q "still not installed.*$missing" "$work/real-query.out" ||
  fail "a package still missing after the install was not reported (rc $rc): $(cat "$work/real-query.out")"

# 2. A simulated fresh machine: two of three packages missing, both installed in one call.
make_bin "$work/bin"; stub_dpkg "$work/bin"; ln -s "$(command -v id)" "$work/bin/id"
printf 'have-one\n' > "$work/installed"; rm -f "$work/calls"
PATH="$work/bin" run_setup fresh have-one need-two need-three; rc=$?
[ $rc -eq 0 ] || fail "a fresh machine's set-up failed (rc $rc): $(cat "$work/fresh.out")"
[ "$(cat "$work/calls")" = "apt-get update -qq
apt-get install -y -qq --no-install-recommends need-two need-three" ] || fail "unexpected calls: $(cat "$work/calls")"
# Run again: everything is there, the package manager is not called.
rm -f "$work/calls"
PATH="$work/bin" run_setup again have-one need-two need-three; rc=$?
[ $rc -eq 0 ] && [ ! -f "$work/calls" ] || fail "a machine with every package called the package manager"

# 3. Each failing step stops the set-up with a message naming it and a non-zero status.
check_failure() {   # EXPECTED-TEXT STATUS CASE
  [ "$2" -ne 0 ] || fail "$3: exited 0"
  grep -q "$1" "$work/$3.out" || fail "$3: no message '$1': $(cat "$work/$3.out")"
}
printf 'have-one\n' > "$work/installed"
STUB_APT_FAIL=update PATH="$work/bin" run_setup update-fails have-one need-two; rc=$?
check_failure "'apt-get update' failed" $rc update-fails
STUB_APT_FAIL=install PATH="$work/bin" run_setup install-fails have-one need-two; rc=$?
check_failure "'apt-get install' failed for: need-two" $rc install-fails
# Not root, and no sudo on the machine.
printf '#!/bin/sh\necho 1000\n' > "$work/bin/id.user"; chmod +x "$work/bin/id.user"
rm "$work/bin/id"; mv "$work/bin/id.user" "$work/bin/id"; rm -f "$work/calls"
PATH="$work/bin" run_setup no-sudo have-one need-two; rc=$?
check_failure "needs root, and sudo is not here" $rc no-sudo
[ ! -f "$work/calls" ] || fail "the package manager was called without root"
# No package manager at all.
rm "$work/bin/apt-get"
PATH="$work/bin" run_setup no-apt have-one need-two; rc=$?
check_failure "no Debian package manager here" $rc no-apt

if [ $failures -gt 0 ]; then echo "$failures set-up checks failed"; exit 1; fi
echo "the set-up installs what is missing and names each failing step"
rm -rf "$work"
