#!/bin/sh
# Writes the judge's answers beside the fixtures in $1: every record, every order both ways,
# and the record a seek of each record's own key lands on.
J=/work/shared/tools/xbase-judge/xbjudge
cd "$1" || exit 1
$J dump NTXT.dbf DBFNTX > NTXT.dump
$J dump CDXT.dbf DBFCDX > CDXT.dump
for i in NTNAME NTNAMED NTCOMP NTAMT NTBD NTFOR NTUNIQ; do
  $J order NTXT.dbf DBFNTX $i.ntx "" > $i.order
  $J check NTXT.dbf DBFNTX $i.ntx > $i.check
done
for t in NAME NAMED COMP AMT BD FORN UNIQ SHORT; do
  $J order CDXT.dbf DBFCDX CDXT.cdx $t > CDX-$t.order
done
$J check CDXT.dbf DBFCDX CDXT.cdx > CDXT.check
