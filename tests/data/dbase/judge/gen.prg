/* Makes the judge-written fixture tables and indexes of the dBase tests. */
REQUEST DBFNTX, DBFCDX, DBFFPT

PROCEDURE Main( cDir )
   SET DATE ANSI
   SET CENTURY ON
   SET EPOCH TO 1950
   SET DELETED OFF
   MakeTable( cDir + "/NTXT", "DBFNTX" )
   USE ( cDir + "/NTXT" ) VIA "DBFNTX" EXCLUSIVE
   INDEX ON NAME TO ( cDir + "/NTNAME" )
   INDEX ON NAME TO ( cDir + "/NTNAMED" ) DESCENDING
   INDEX ON UPPER(NAME)+DTOS(BDATE) TO ( cDir + "/NTCOMP" )
   INDEX ON AMOUNT TO ( cDir + "/NTAMT" )
   INDEX ON BDATE TO ( cDir + "/NTBD" )
   INDEX ON NAME TO ( cDir + "/NTFOR" ) FOR AMOUNT > 0
   INDEX ON QTY TO ( cDir + "/NTUNIQ" ) UNIQUE
   CLOSE ALL
   MakeTable( cDir + "/CDXT", "DBFCDX" )
   USE ( cDir + "/CDXT" ) VIA "DBFCDX" EXCLUSIVE
   INDEX ON NAME TAG NAME
   INDEX ON NAME TAG NAMED DESCENDING
   INDEX ON UPPER(NAME)+DTOS(BDATE) TAG COMP
   INDEX ON AMOUNT TAG AMT
   INDEX ON BDATE TAG BD
   INDEX ON NAME TAG FORN FOR AMOUNT > 0
   INDEX ON QTY TAG UNIQ UNIQUE
   INDEX ON LEFT(NAME,4) TAG SHORT DESCENDING
   CLOSE ALL
   RETURN

STATIC PROCEDURE MakeTable( cTable, cRdd )
   LOCAL aFirst := { "Ant", "Antonio", "Ant Silva", "Edu", "Edu Lima", "Eduardo", "Ana", ;
                     "Ana Maria", "Bia", "Carlos", "Carla", "Zeca", "Maria", "Mariana", "Mar", ;
                     "Jo", "Joao", "Joana", "X", "Ze" }
   LOCAL aLast := { "", " Souza", " Costa", " da Silva", " Lima" }
   LOCAL i
   dbCreate( cTable, { { "NAME", "C", 20, 0 }, { "AMOUNT", "N", 10, 2 }, { "BDATE", "D", 8, 0 }, ;
                       { "QTY", "N", 5, 0 }, { "NOTES", "M", 10, 0 } }, cRdd )
   USE ( cTable ) VIA ( cRdd ) EXCLUSIVE
   FOR i := 1 TO 300
      APPEND BLANK
      FIELD->NAME := aFirst[ ( i * 7 ) % 20 + 1 ] + aLast[ ( i * 3 ) % 5 + 1 ]
      FIELD->AMOUNT := ( ( i * 7919 ) % 20000 - 5000 ) / 100
      FIELD->BDATE := iif( i % 9 == 0, CToD( "" ), SToD( "19500101" ) + ( i * 379 ) % 25000 )
      FIELD->QTY := ( i * 13 ) % 50
      IF i % 5 == 0
         FIELD->NOTES := "memo " + hb_ntos( i ) + " " + Replicate( "x", ( i * 37 ) % 90 )
      ENDIF
      IF i % 17 == 0
         dbDelete()
      ENDIF
   NEXT
   CLOSE ALL
   RETURN
