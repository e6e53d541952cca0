/* The reference's side of the shared-CDX writers run (four_writers.sh): "init" makes the FoxPro
   table with its 7 tags, "loop" is one writer. Built with the xBase judge's toolchain.

   writers init TABLE
   writers loop TABLE ROUNDS ID    each round: append a record with its memo; edit a random
                                   record under its record lock (CITY, QTY, AMOUNT, the memo;
                                   every 7th edit deletes or recalls it); every 20th round three
                                   edits under the file lock. Prints "ID done" at the end. */
REQUEST DBFCDX, DBFFPT

PROCEDURE Main( cCmd, cTable, cRounds, cId )
   SET DELETED OFF
   rddSetDefault( "DBFCDX" )
   IF cCmd == "init"
      MakeTable( cTable )
   ELSEIF cCmd == "loop"
      Writer( cTable, Val( cRounds ), cId )
   ENDIF
   RETURN

PROCEDURE MakeTable( cTable )
   LOCAL i
   dbCreate( cTable, { { "NAME", "C", 20, 0 }, { "AMOUNT", "N", 10, 2 }, { "QTY", "N", 5, 0 }, ;
      { "CITY", "C", 10, 0 }, { "NOTES", "M", 10, 0 } } )
   USE ( cTable ) EXCLUSIVE
   FOR i := 1 TO 20
      APPEND BLANK
      FIELD->NAME := "init " + hb_ntos( i )
      FIELD->AMOUNT := i
      FIELD->NOTES := "init memo"
   NEXT
   INDEX ON NAME TAG NAME
   INDEX ON CITY + NAME TAG CITYNAME
   INDEX ON AMOUNT TAG AMOUNT
   INDEX ON Str( QTY, 5 ) + NAME TAG QTYNAME
   INDEX ON Upper( NAME ) TAG UNAME DESCENDING
   INDEX ON Str( AMOUNT, 10, 2 ) + CITY TAG AMTCITY
   INDEX ON NAME TAG LIVE FOR ! Deleted()
   CLOSE ALL
   RETURN

PROCEDURE Writer( cTable, nRounds, cId )
   LOCAL i, nEdits := 0, nRefused := 0
   USE ( cTable ) SHARED
   FOR i := 0 TO nRounds - 1
      IF ! WaitAppend()
         ? cId, "append refused", i
         QUIT
      ENDIF
      FIELD->NAME := cId + " " + hb_ntos( i )
      FIELD->AMOUNT := i
      FIELD->QTY := i % 1000
      FIELD->NOTES := cId + " memo " + hb_ntos( i ) + Replicate( "m", 100 + ( i * 37 ) % 2000 )
      dbUnlock()
      IF Edit( cId, i, .F. )
         nEdits++
      ELSE
         nRefused++
      ENDIF
      IF i % 20 == 19
         IF ! WaitFileLock()
            ? cId, "file lock refused", i
            QUIT
         ENDIF
         Edit( cId, i, .T. )
         Edit( cId, i + 1, .T. )
         Edit( cId, i + 2, .T. )
         dbUnlock()
         nEdits += 3
      ENDIF
   NEXT
   ? cId, "done", "edits", nEdits, "refused", nRefused
   CLOSE ALL
   RETURN

/* APPEND BLANK tries its lock once: tried again as a record or file lock is. */
STATIC FUNCTION WaitAppend()
   LOCAL nUntil := hb_MilliSeconds() + 600000
   DO WHILE .T.
      APPEND BLANK
      IF ! NetErr()
         RETURN .T.
      ENDIF
      IF hb_MilliSeconds() > nUntil
         RETURN .F.
      ENDIF
      hb_idleSleep( 0.001 )
   ENDDO
   RETURN .F.

STATIC FUNCTION WaitFileLock()
   LOCAL nUntil := hb_MilliSeconds() + 600000
   DO WHILE ! FLock()
      IF hb_MilliSeconds() > nUntil
         RETURN .F.
      ENDIF
      hb_idleSleep( 0.001 )
   ENDDO
   RETURN .T.

STATIC FUNCTION Edit( cId, i, lLocked )
   LOCAL nRec := hb_RandomInt( 1, LastRec() ), cCur, k
   dbGoto( nRec )
   IF ! lLocked .AND. ! dbRLock( nRec )
      RETURN .F.
   ENDIF
   cCur := FIELD->CITY
   k := iif( Left( cCur, 1 ) == "e", Val( SubStr( cCur, 2 ) ), 0 )
   FIELD->CITY := "e" + hb_ntos( k + 1 )
   FIELD->QTY := ( FIELD->QTY * 7 + i ) % 1000
   FIELD->AMOUNT := FIELD->AMOUNT + 1
   FIELD->NOTES := RTrim( FIELD->NAME ) + " edited by " + cId + Replicate( "e", ( i * 13 ) % 700 )
   IF i % 7 == 0
      IF Deleted()
         dbRecall()
      ELSE
         dbDelete()
      ENDIF
   ENDIF
   IF ! lLocked
      dbUnlock()
   ELSE
      dbCommit()
   ENDIF
   RETURN .T.
