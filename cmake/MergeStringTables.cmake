# Writes one language file of the string tables given: the entries of each, in the order given,
# under one root. Run as cmake -DOUTPUT=<file> -DTABLES=<file;file;...> -P MergeStringTables.cmake.
set(entries "")
foreach(table IN LISTS TABLES)
  file(STRINGS ${table} lines ENCODING UTF-8 REGEX "<StrRes ")
  foreach(line IN LISTS lines)
    string(APPEND entries "${line}\n")
  endforeach()
endforeach()
file(WRITE ${OUTPUT}.tmp
  "<?xml version=\"1.1\" encoding=\"utf-8\"?>\n<Resources CodePage=\"1252\">\n${entries}</Resources>\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
