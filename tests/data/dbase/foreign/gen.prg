/* Makes the fixtures of tables and indexes that other programs wrote and maintained. */
#include "fileio.ch"
#include "dbinfo.ch"
REQUEST DBFNTX, DBFCDX, DBFFPT

PROCEDURE Main( cDir )
   LOCAL i, r, aAcc
   SET DATE ANSI
   SET CENTURY ON
   SET DELETED OFF
   /* Equal keys out of record order: codes given anew to records in a scattered order. */
   dbCreate( cDir + "/WALK", { { "CODE", "C", 8, 0 }, { "QTY", "N", 5, 0 } }, "DBFNTX" )
   USE ( cDir + "/WALK" ) VIA "DBFNTX" EXCLUSIVE
   INDEX ON CODE TO ( cDir + "/WALKCODE" )
   INDEX ON CODE TO ( cDir + "/WALKDESC" ) DESCENDING
   SET INDEX TO ( cDir + "/WALKCODE" ), ( cDir + "/WALKDESC" )
   FOR i := 1 TO 400
      APPEND BLANK
      FIELD->CODE := StrZero( i, 8 )
      FIELD->QTY := i % 7
   NEXT
   FOR i := 1 TO 400
      r := ( i * 7919 ) % 400 + 1
      dbGoto( r )
      FIELD->CODE := StrZero( ( i * 13 ) % 23, 8 )
   NEXT
   CLOSE ALL
   /* Accented names of code page 850 (its bytes) in descending tags. */
   aAcc := { Chr( 0xB5 ) + "lvaro", "Ant" + Chr( 0xA2 ) + "nio", "Lu" + Chr( 0xA1 ) + "s", ;
             "Alvaro", "Antonio", "Luis", "Ana", Chr( 0xB6 ) + "ngela", ;
             Chr( 0x90 ) + "rica", "Eduardo", Chr( 0xE0 ) + "scar", ;
             "Ot" + Chr( 0xA0 ) + "vio", Chr( 0xE9 ) + "rsula", "Ulisses", ;
             Chr( 0xD6 ) + "caro", "Igor", Chr( 0x80 ) + Chr( 0xA0 ), "Caio", ;
             "Z" + Chr( 0x82 ), "Jos" + Chr( 0x82 ) }
   dbCreate( cDir + "/ACCN", { { "NAME", "C", 12, 0 } }, "DBFNTX" )
   dbCreate( cDir + "/ACCC", { { "NAME", "C", 12, 0 } }, "DBFCDX" )
   USE ( cDir + "/ACCN" ) VIA "DBFNTX" EXCLUSIVE
   FOR i := 1 TO 60
      APPEND BLANK
      FIELD->NAME := aAcc[ ( i * 7 ) % Len( aAcc ) + 1 ] + iif( i % 3 == 0, " " + hb_ntos( i % 4 ), "" )
   NEXT
   INDEX ON NAME TO ( cDir + "/ACCND" ) DESCENDING
   CLOSE ALL
   USE ( cDir + "/ACCC" ) VIA "DBFCDX" EXCLUSIVE
   FOR i := 1 TO 60
      APPEND BLANK
      FIELD->NAME := aAcc[ ( i * 7 ) % Len( aAcc ) + 1 ] + iif( i % 3 == 0, " " + hb_ntos( i % 4 ), "" )
   NEXT
   INDEX ON NAME TAG NAMED DESCENDING
   INDEX ON NAME TAG NAME
   CLOSE ALL
   /* Blank keys among others, NTX and CDX. */
   dbCreate( cDir + "/BLANKN", { { "NAME", "C", 8, 0 } }, "DBFNTX" )
   dbCreate( cDir + "/BLANKC", { { "NAME", "C", 8, 0 } }, "DBFCDX" )
   USE ( cDir + "/BLANKN" ) VIA "DBFNTX" EXCLUSIVE
   Blanks()
   INDEX ON NAME TO ( cDir + "/BLANKN" )
   CLOSE ALL
   USE ( cDir + "/BLANKC" ) VIA "DBFCDX" EXCLUSIVE
   Blanks()
   INDEX ON NAME TAG NAME
   CLOSE ALL
   dbCreate( cDir + "/NOBLANK", { { "NAME", "C", 8, 0 } }, "DBFNTX" )
   USE ( cDir + "/NOBLANK" ) VIA "DBFNTX" EXCLUSIVE
   FOR i := 1 TO 5
      APPEND BLANK
      FIELD->NAME := "N" + hb_ntos( i )
   NEXT
   INDEX ON NAME TO ( cDir + "/NOBLANK" )
   CLOSE ALL
   /* Numbers too wide for their fields: the driver writes stars. */
   dbCreate( cDir + "/STARS", { { "NAME", "C", 4, 0 }, { "AMOUNT", "N", 6, 2 }, { "QTY", "N", 3, 0 } }, "DBFNTX" )
   USE ( cDir + "/STARS" ) VIA "DBFNTX" EXCLUSIVE
   /* The error's default: the field filled with stars. */
   ErrorBlock( {| e | iif( e:canDefault, .F., Break( e ) ) } )
   FOR i := 1 TO 6
      APPEND BLANK
      FIELD->NAME := "R" + hb_ntos( i )
      FIELD->AMOUNT := iif( i % 2 == 0, 1234567.5 * i, i * 1.25 )
      FIELD->QTY := iif( i % 3 == 0, -1000 * i, i )
   NEXT
   CLOSE ALL
   /* A table with the field types of the Windows programs of the FoxPro family. */
   rddInfo( RDDI_TABLETYPE, DB_DBF_VFP, "DBFCDX" )
   dbCreate( cDir + "/VFP", { { "NAME", "C", 6, 0 }, { "PRICE", "B", 8, 2 }, { "COUNT", "I", 4, 0 } }, "DBFCDX" )
   USE ( cDir + "/VFP" ) VIA "DBFCDX" EXCLUSIVE
   FOR i := 1 TO 5
      APPEND BLANK
      FIELD->NAME := "V" + hb_ntos( i )
      FIELD->PRICE := iif( i == 3, -0.5, i * 1234.25 )
      FIELD->COUNT := i * 1000 - 2500
   NEXT
   CLOSE ALL
   rddInfo( RDDI_TABLETYPE, DB_DBF_STD, "DBFCDX" )
   /* Text of Windows code pages, its page named by the header's code-page byte. */
   WinTable( cDir + "/WIN03", 0x03, { "Uberl" + Chr( 0xE2 ) + "ndia", "Maring" + Chr( 0xE1 ), "S" + Chr( 0xE3 ) + "o Jo" + Chr( 0xE3 ) + "o" } )
   WinTable( cDir + "/WIN57", 0x57, { "Uberl" + Chr( 0xE2 ) + "ndia", "Maring" + Chr( 0xE1 ), "S" + Chr( 0xE3 ) + "o Jo" + Chr( 0xE3 ) + "o" } )
   WinTable( cDir + "/WIN58", 0x58, { "Uberl" + Chr( 0xE2 ) + "ndia", "Maring" + Chr( 0xE1 ), "S" + Chr( 0xE3 ) + "o Jo" + Chr( 0xE3 ) + "o" } )
   WinTable( cDir + "/WINC8", 0xC8, { Chr( 0xA3 ) + Chr( 0xF3 ) + "d" + Chr( 0x9F ), "Pozna" + Chr( 0xF1 ), "Ko" + Chr( 0x9A ) + "ice" } )
   WinTable( cDir + "/OEM02", 0x02, { "Uberl" + Chr( 0x83 ) + "ndia", "Maring" + Chr( 0xA0 ), "S" + Chr( 0xC6 ) + "o Jo" + Chr( 0xC6 ) + "o" } )
   WinTable( cDir + "/NONE00", 0x00, { "Uberl" + Chr( 0x83 ) + "ndia", "Maring" + Chr( 0xA0 ), "S" + Chr( 0xC6 ) + "o Jo" + Chr( 0xC6 ) + "o" } )
   WinTable( cDir + "/ODD7F", 0x7F, { "Uberl" + Chr( 0x83 ) + "ndia", "Maring" + Chr( 0xA0 ), "S" + Chr( 0xC6 ) + "o Jo" + Chr( 0xC6 ) + "o" } )
   RETURN

STATIC PROCEDURE WinTable( cTable, nId, aCity )
   LOCAL i, h
   dbCreate( cTable, { { "CITY", "C", 12, 0 } }, "DBFNTX" )
   USE ( cTable ) VIA "DBFNTX" EXCLUSIVE
   FOR i := 1 TO Len( aCity )
      APPEND BLANK
      FIELD->CITY := aCity[ i ]
   NEXT
   CLOSE ALL
   h := FOpen( cTable + ".dbf", FO_READWRITE )
   FSeek( h, 29 )
   FWrite( h, Chr( nId ), 1 )
   FClose( h )
   RETURN

STATIC PROCEDURE Blanks()
   LOCAL i
   FOR i := 1 TO 9
      APPEND BLANK
      FIELD->NAME := iif( i % 3 == 1, "", "N" + hb_ntos( 10 - i ) )
   NEXT
   RETURN
