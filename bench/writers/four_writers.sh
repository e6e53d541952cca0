#!/bin/sh
# The shared-CDX writers run: two of our writers (bench_dbase_writer) and two of the reference's
# (writers.prg, built with the xBase judge's toolchain) on one FoxPro table with 7 tags, each
# writer ROUNDS rounds, RUNS times; after each run the judge's verify of every tag.
#   bench/writers/four_writers.sh BUILD_DIR [RUNS] [ROUNDS]     (BUILD_DIR: a release build)
# Needs the judge beside the checkout (../shared/tools/xbase-judge, or XBJUDGE naming xbjudge) and
# its toolchain unpacked in /tmp/hb (or HBMK2 naming hbmk2). Prints a line a run and the totals;
# exits 1 when any run went wrong.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
runs=${2:-20}
rounds=${3:-1500}
judge=${XBJUDGE:-$here/../../../shared/tools/xbase-judge/xbjudge}
hbmk2=${HBMK2:-/tmp/hb/bin/linux/gcc/hbmk2}
[ -x "$judge" ] && [ -x "$hbmk2" ] || { echo "no judge at $judge or no toolchain at $hbmk2"; exit 1; }
work=$(mktemp -d /tmp/four_writers.XXXXXX)
(cd "$work" && "$hbmk2" -q -gtcgi "$here/writers.prg" -owriters >/dev/null) ||
  { echo "cannot build writers.prg"; exit 1; }
bad=0
for run in $(seq 1 "$runs"); do
  dir=$work/run$run
  mkdir -p "$dir"
  (cd "$dir" && "$work/writers" init t.dbf)
  (cd "$dir" && "$build/bench/bench_dbase_writer" t.dbf "$rounds" q1 >q1.out 2>&1) &
  (cd "$dir" && "$build/bench/bench_dbase_writer" t.dbf "$rounds" q2 >q2.out 2>&1) &
  (cd "$dir" && "$work/writers" loop t.dbf "$rounds" h1 >h1.out 2>&1) &
  (cd "$dir" && "$work/writers" loop t.dbf "$rounds" h2 >h2.out 2>&1) &
  wait
  (cd "$dir" && "$judge" verify t.dbf DBFCDX t.cdx >verify.out 2>&1)
  done=$(cat "$dir"/q1.out "$dir"/q2.out "$dir"/h1.out "$dir"/h2.out | grep -c " done")
  same=$(grep -c "ORDER-SAME" "$dir/verify.out")
  misses=$(grep -o "seekmiss [0-9]*" "$dir/verify.out" | awk '{s += $2} END {print s + 0}')
  records=$(cd "$dir" && "$judge" dump t.dbf DBFCDX | awk '/^records/ {print $2}')
  echo "run $run: writers done $done/4, tags ORDER-SAME $same/7, seek misses $misses, records $records"
  if [ "$done" -ne 4 ] || [ "$same" -ne 7 ] || [ "$misses" -ne 0 ]; then
    bad=$((bad + 1))
    cat "$dir"/q1.out "$dir"/q2.out "$dir"/h1.out "$dir"/h2.out "$dir/verify.out" | grep -v " done" | head -20
  else
    rm -rf "$dir"
  fi
done
echo "runs $runs, rounds $rounds a writer, runs gone wrong $bad"
if [ "$bad" -eq 0 ]; then rm -rf "$work"; else echo "their folders are in $work"; exit 1; fi
