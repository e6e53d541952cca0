/* Makes the small tables of the seek tests: nine names sharing prefixes, blank and beginning with
   a blank, under ascending and descending tags of both families; with "deleted", the answers of
   seeks and steps with deleted records hidden (SET DELETED ON). */
REQUEST DBFNTX, DBFCDX

PROCEDURE Main( cDir, cMode, cKeys )
   SET DATE ANSI
   SET CENTURY ON
   SET EXACT OFF
   IF cMode == "deleted"
      SET DELETED ON
      HiddenAnswers( cDir + "/DELN", "DBFNTX", cDir + "/DELNA", "", cKeys )
      HiddenAnswers( cDir + "/DELN", "DBFNTX", cDir + "/DELND", "", cKeys )
      HiddenAnswers( cDir + "/DELC", "DBFCDX", cDir + "/DELC", "NAME", cKeys )
      HiddenAnswers( cDir + "/DELC", "DBFCDX", cDir + "/DELC", "NAMED", cKeys )
      RETURN
   ENDIF
   SET DELETED OFF
   Names( cDir + "/NAMESN", "DBFNTX", {} )
   Names( cDir + "/NAMESC", "DBFCDX", {} )
   /* Deleted: one of two equal keys, the only "Eva", the first and the last of the order. */
   Names( cDir + "/DELN", "DBFNTX", { 3, 4, 7, 8 } )
   Names( cDir + "/DELC", "DBFCDX", { 3, 4, 7, 8 } )
   RETURN

STATIC PROCEDURE Names( cTable, cRdd, aDeleted )
   LOCAL aName := { "Ana", "Ana Lima", "Ana", Chr( 0xB5 ) + "lvaro Lima", Chr( 0xB5 ) + "lvaro", ;
                    Chr( 0xB5 ) + "lvaro", "Eva Lima", "", " Lima" }
   LOCAL i
   dbCreate( cTable, { { "NAME", "C", 10, 0 } }, cRdd )
   USE ( cTable ) VIA ( cRdd ) EXCLUSIVE
   FOR i := 1 TO Len( aName )
      APPEND BLANK
      FIELD->NAME := aName[ i ]
      IF AScan( aDeleted, i ) > 0
         dbDelete()
      ENDIF
   NEXT
   IF cRdd == "DBFNTX"
      INDEX ON NAME TO ( cTable + "A" )
      INDEX ON NAME TO ( cTable + "D" ) DESCENDING
   ELSE
      INDEX ON NAME TAG NAME
      INDEX ON NAME TAG NAMED DESCENDING
   ENDIF
   CLOSE ALL
   RETURN

/* For each key a line "C|hex -> seek ANSWER, soft ANSWER", an answer being "found N", "notfound N"
   or "notfound eof"; then "top N, skip -1 N bof B, skip N". */
STATIC PROCEDURE HiddenAnswers( cTable, cRdd, cIndex, cTag, cKeys )
   LOCAL cL, x, cLine, nTop, nBack, lBof
   USE ( cTable ) VIA ( cRdd ) SHARED READONLY
   SET INDEX TO ( cIndex )
   IF ! Empty( cTag )
      ordSetFocus( cTag )
   ENDIF
   ? "index " + hb_FNameNameExt( cIndex ) + " " + cTag
   FOR EACH cL IN hb_ATokens( hb_MemoRead( cKeys ), Chr( 10 ) )
      IF Len( cL ) < 2
         LOOP
      ENDIF
      x := hb_HexToStr( SubStr( cL, 3 ) )
      dbSeek( x, .F. )
      cLine := cL + " -> seek " + Answer()
      dbSeek( x, .T. )
      ? cLine + ", soft " + Answer()
   NEXT
   GO TOP
   nTop := RecNo()
   SKIP -1
   nBack := RecNo()
   lBof := Bof()
   SKIP
   ? "top " + hb_ntos( nTop ) + ", skip -1 " + hb_ntos( nBack ) + " bof " + iif( lBof, "T", "F" ) + ;
     ", skip " + hb_ntos( RecNo() )
   CLOSE ALL
   RETURN

STATIC FUNCTION Answer()
   RETURN iif( Found(), "found " + hb_ntos( RecNo() ), "notfound" + iif( Eof(), " eof", " " + hb_ntos( RecNo() ) ) )
