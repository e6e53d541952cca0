# The Excel export benchmark's peer: python3-xlwt writing the cells of bench_xls_export into one
# sheet of an Excel 97 workbook, going on to a further sheet every 65,535 rows as ours does: rows of ten columns, five of texts with accents that repeat (shared
# strings) and five of amounts under the number format "#,##0.00", in Arial 10 with the columns'
# widths ours gives them (in 1/256 of a "0", passed by the benchmark). Usage: xls_export.py CELLS
# XLS WIDTH. Prints
# "cells=N seconds=S xls=BYTES rss=KB startrss=KB", timing itself from the workbook made to the
# file saved; startrss is the memory held before that, the interpreter and xlwt loaded.
import os
import resource
import sys
import time

import xlwt

COLUMNS = 10
TEXTS = ["Conceição", "São Paulo", "Relatório nº", "Ação fiscal", "Preço unitário",
         "José Araújo", "Crédito", "Débito", "Belém", "Vitória", "Goiânia", "Maceió",
         "Florianópolis"]


def rss_kb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


cells = int(sys.argv[1])
output = sys.argv[2]
column_width = int(sys.argv[3])

start_rss = rss_kb()
start = time.perf_counter()
book = xlwt.Workbook(encoding="utf-8")
text_style = xlwt.easyxf("font: name Arial, height 200")
amount_style = xlwt.easyxf("font: name Arial, height 200", num_format_str="#,##0.00")
SHEET_ROWS = 65535
rows = (cells + COLUMNS - 1) // COLUMNS
sheet = None
for row in range(rows):
    if row % SHEET_ROWS == 0:
        if sheet is not None:
            sheet.flush_row_data()
        sheet = book.add_sheet("Page %d" % (row // SHEET_ROWS))
        for column in range(COLUMNS):
            sheet.col(column).width = column_width
    line = sheet.row(row % SHEET_ROWS)
    for column in range(COLUMNS):
        n = row * COLUMNS + column
        if n >= cells:
            break
        if column % 2 == 0:
            line.write(column, TEXTS[n % len(TEXTS)], text_style)
        else:
            line.write(column, n * 1.25, amount_style)
    # xlwt keeps every row in memory until the save; flushing a row now and then is what it
    # offers instead of a file cache.
    if row % 1000 == 999:
        sheet.flush_row_data()
book.save(output)
seconds = time.perf_counter() - start
rss = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print("cells=%d seconds=%.3f xls=%d rss=%d startrss=%d"
      % (cells, seconds, os.path.getsize(output), rss, start_rss))
