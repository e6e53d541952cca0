# Reads an Excel 97 workbook with python3-xlrd (with its formatting) and prints what the Excel
# export tests compare, one item a line: "sheet NAME", then per non-empty cell
# "cell ROW COL text|number VALUE FORMAT" (the number format of numbers), "merged ROW0 ROW1 COL0
# COL1" (end exclusive) and "break ROW" for each horizontal page break. Usage: xls_check.py XLS.
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for sheet in book.sheets():
    out.append("sheet " + sheet.name)
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                out.append("cell %d %d text %s" % (row, col, cell.value))
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                xf = book.xf_list[cell.xf_index]
                out.append("cell %d %d number %r %s" % (
                    row, col, cell.value, book.format_map[xf.format_key].format_str))
    for r0, r1, c0, c1 in sorted(sheet.merged_cells):
        out.append("merged %d %d %d %d" % (r0, r1, c0, c1))
    for row, _, _ in sheet.horizontal_page_breaks:
        out.append("break %d" % row)
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
