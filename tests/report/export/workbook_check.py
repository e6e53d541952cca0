"""Reads a workbook file the tests write, with xlrd, and prints what a reader sees in it.

  FILE   per sheet a line "sheet NAME", then per cell that is not empty "ROW COL VALUE FORMAT"
         (numbers as repr, FORMAT the cell's number format), then per merged range
         "merged FIRSTROW LASTROW FIRSTCOL LASTCOL" (last ones included)
xlrd raises, and the script exits non-zero, on a file it cannot read.
"""
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sheet in book.sheets():
    print("sheet", sheet.name)
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            number_format = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            value = repr(cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else cell.value
            print(row, col, value, number_format)
    for first_row, end_row, first_col, end_col in sheet.merged_cells:
        print("merged", first_row, end_row - 1, first_col, end_col - 1)
