#!/bin/sh
# Writes the judge's answers beside the fixtures in $1: every record, orders both ways, and
# the records seeks of the keys in the *.keys files land on.
J=/work/shared/tools/xbase-judge/xbjudge
cd "$1" || exit 1
for t in WALKCODE WALKDESC; do
  $J order WALK.dbf DBFNTX $t.ntx "" > $t.order
  $J seek WALK.dbf DBFNTX $t.ntx "" walk.keys > $t.seek
done
$J order ACCN.dbf DBFNTX ACCND.ntx "" > ACCND.order
$J seek ACCN.dbf DBFNTX ACCND.ntx "" acc.keys > ACCND.seek
for t in NAMED NAME; do
  $J order ACCC.dbf DBFCDX ACCC.cdx $t > ACCC-$t.order
  $J seek ACCC.dbf DBFCDX ACCC.cdx $t acc.keys > ACCC-$t.seek
done
$J seek BLANKN.dbf DBFNTX BLANKN.ntx "" blank.keys > BLANKN.seek
$J order BLANKN.dbf DBFNTX BLANKN.ntx "" > BLANKN.order
$J seek BLANKC.dbf DBFCDX BLANKC.cdx NAME blank.keys > BLANKC.seek
$J order BLANKC.dbf DBFCDX BLANKC.cdx NAME > BLANKC.order
$J seek NOBLANK.dbf DBFNTX NOBLANK.ntx "" blank.keys > NOBLANK.seek
$J dump STARS.dbf DBFNTX > STARS.dump
$J dump VFP.dbf DBFCDX > VFP.dump
for t in WIN03 WIN57 WIN58 WINC8 OEM02 NONE00 ODD7F; do
  $J dump $t.dbf DBFNTX > $t.dump
done
# The nine names of seeks.prg (built like gen.prg, as seeks), every record shown, then with the
# deleted ones hidden.
for i in NAMESNA NAMESND; do
  $J order NAMESN.dbf DBFNTX $i.ntx "" > $i.order
  $J seek NAMESN.dbf DBFNTX $i.ntx "" names.keys > $i.seek
done
for t in NAME NAMED; do
  $J order NAMESC.dbf DBFCDX NAMESC.cdx $t > NAMESC-$t.order
  $J seek NAMESC.dbf DBFCDX NAMESC.cdx $t names.keys > NAMESC-$t.seek
done
./seeks . deleted names.keys > DELETED.seek
