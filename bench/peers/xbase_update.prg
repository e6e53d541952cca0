/* The judge's side of bench_dbase's updates: count updates of the indexed CODIGO of its 5-field table,
   each record and each new code as the library's side picks them, under one file lock. */
REQUEST DBFNTX, DBFCDX
PROCEDURE Main( cFile, cRdd, cIndex, cCount )
   LOCAL n := Val( cCount ), nRecs, i, t
   USE ( cFile ) VIA ( cRdd ) SHARED
   SET INDEX TO ( cIndex )
   nRecs := LastRec()
   FLock()
   t := hb_MilliSeconds()
   FOR i := 1 TO n
      dbGoto( ( i * 7919 ) % nRecs + 1 )
      FIELD->CODIGO := ( i * 104729 ) % 1000000 + 1
   NEXT
   dbCommit()
   ? "update", n, ( hb_MilliSeconds() - t ) / 1000
   dbUnlock()
   CLOSE ALL
   RETURN
