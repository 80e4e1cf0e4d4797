#!/usr/bin/env bash
# The demo without a display: it says where the report sets are and how to open and export
# them (commands that work as printed from the repo root), prints no build chatter, and
# keeps the demo database with what the operator set in it until --reset.
set -u
root=$1
export BUILD_DIR=$2
bin=$BUILD_DIR/bin
unset DISPLAY WAYLAND_DISPLAY
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
ok() { echo "ok   $1"; }
cli() { "$bin/paysum-cli" "$@"; }
conn="Provider=SQLite;Data Source=$bin/demo.db"
marker="update paycell2 set formula3='c001*0.5' where cell_year='2026' and cell_month='11' and cell_code='01'"
probe="select formula3 from paycell2 where cell_year='2026' and cell_month='11' and cell_code='01'"

saved=""
if [ -f "$bin/demo.db" ]; then saved=$(mktemp); cp "$bin/demo.db" "$saved"; fi
restore() { if [ -n "$saved" ]; then mv "$saved" "$bin/demo.db"; else rm -f "$bin/demo.db"; fi; }
trap restore EXIT

out=$(cd "$root" && scripts/demo --reset 2>&1) || fail "the demo failed: $out"
[[ $out == *"ninja"* || $out == *"Building"* ]] && fail "build chatter: $out" || ok "no build chatter"
[[ $out == *"$bin/dhget/"* ]] && ok "says where the sets are" || fail "no folder of the sets: $out"
for what in "yListViewer" "--xlsx summary.xlsx" "--xlsx statistics.xlsx"; do
  [[ $out == *"$what"* ]] && ok "names $what" || fail "no $what in: $out"
done
# The printed export command works as printed, from the repo root.
export_line=$(printf '%s\n' "$out" | grep -- '--xlsx summary.xlsx' | head -n 1 | sed 's/^ *//')
work=$(mktemp -d)
if (cd "$root" && eval "${export_line/summary.xlsx/$work/summary.xlsx}") && [ -s "$work/summary.xlsx" ]; then
  ok "the printed export runs"
else
  fail "the printed export did not run: $export_line"
fi
rm -rf "$work"

cli sql --db "$conn" "$marker" >/dev/null || fail "could not set a formula"
out=$(cd "$root" && scripts/demo 2>&1) || fail "the second demo failed: $out"
[ "$(cli sql --db "$conn" "$probe" | tail -n 1)" = "c001*0.5" ] && ok "keeps the operator's formula" ||
  fail "the formula set in the grid was lost"
out=$(cd "$root" && scripts/demo --reset 2>&1) || fail "the demo with --reset failed: $out"
[ "$(cli sql --db "$conn" "$probe" | tail -n 1)" != "c001*0.5" ] && ok "--reset makes a new database" ||
  fail "--reset kept the old database"
exit $failures
