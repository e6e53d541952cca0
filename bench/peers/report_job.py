# The report job benchmark's peer: python3-dbf reads the header table of bench_report_job (the
# job) and its detail table (the item rows with their order's region, city, number and
# customer), and python3-reportlab writes the same report into a PDF on A4 with 10 mm margins:
# region and city headings, one table per order (its line, its items with their wrapped
# descriptions and its total), city, region and grand totals, a page header and a page footer.
# Usage: report_job.py HEADER DETAIL PDF. Prints "rows=N seconds=S pdf=BYTES peak_kib=K",
# timing itself from the header table opened to the PDF closed.
import os
import resource
import sys
import time

import dbf
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.units import mm
from reportlab.platypus import BaseDocTemplate, Frame, PageTemplate, Paragraph, Table, TableStyle

header_file, detail_file, output = sys.argv[1:4]
start = time.perf_counter()

header = dbf.Table(header_file)
header.open(dbf.READ_ONLY)
# The job is the first record, as the service reads it.
job = header[0]
header.close()

text = ParagraphStyle("text", fontName="Helvetica", fontSize=10, leading=12)
bold = ParagraphStyle("bold", parent=text, fontName="Helvetica-Bold")
# Column widths of the C++ report's memos (pixels at 96 dpi) in points.
widths = [45, 247.5, 37.5, 60, 67.5]
order_style = TableStyle([
    ("FONT", (0, 0), (-1, -1), "Helvetica", 10),
    ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 10),
    ("FONT", (0, -1), (-1, -1), "Helvetica-Bold", 10),
    ("SPAN", (0, 0), (-1, 0)),
    ("SPAN", (0, -1), (-1, -1)),
    ("ALIGN", (2, 1), (-1, -2), "RIGHT"),
    ("VALIGN", (0, 0), (-1, -1), "TOP"),
    ("TOPPADDING", (0, 0), (-1, -1), 1),
    ("BOTTOMPADDING", (0, 0), (-1, -1), 1),
])


def page_frame(canvas, doc):
    width, height = A4
    canvas.saveState()
    canvas.setFont("Helvetica", 10)
    canvas.drawString(10 * mm, height - 10 * mm - 16, "Orders by region and city")
    x = 10 * mm
    for caption, w in zip(["Item", "Description", "Qty", "Price", "Amount"], widths):
        canvas.drawString(x, height - 10 * mm - 28, caption)
        x += w
    canvas.drawString(10 * mm, 10 * mm + 4, "Page %d" % canvas.getPageNumber())
    canvas.restoreState()


def money(value):
    return "%.2f" % value


story = []
rows = 0
grand = [0, 0.0]
city = [None, 0, 0.0]
region = [None, 0, 0.0]
order = None
order_rows = []
order_total = 0.0


def close_order():
    if order is None:
        return
    data = [["Order %d  %s" % (order[0], order[1])]] + order_rows
    data.append(["Items: %d  Order total: %s" % (len(order_rows), money(order_total))])
    story.append(Table(data, colWidths=widths, style=order_style))


def close_group(group):
    if group[0] is not None:
        story.append(Paragraph("%s: %d items, total %s" % (group[0], group[1], money(group[2])), bold))


detail = dbf.Table(detail_file)
detail.open(dbf.READ_ONLY)
for record in detail:
    key = (int(record.orderno), record.customer.strip())
    reg, cit = record.region.strip(), record.city.strip()
    if key != order or cit != city[0] or reg != region[0]:
        close_order()
        order, order_rows, order_total = key, [], 0.0
    if cit != city[0] or reg != region[0]:
        close_group(city)
        if reg != region[0]:
            close_group(region)
            region = [reg, 0, 0.0]
            story.append(Paragraph(reg, text))
        city = [cit, 0, 0.0]
        story.append(Paragraph(cit, text))
    amount = float(record.amount)
    order_rows.append([str(int(record.item)), Paragraph(record.descr.strip(), text),
                       str(int(record.qty)), money(float(record.price)), money(amount)])
    order_total += amount
    for totals in (city, region):
        totals[1] += 1
        totals[2] += amount
    grand[0] += 1
    grand[1] += amount
    rows += 1
detail.close()
close_order()
close_group(city)
close_group(region)
story.append(Paragraph("Grand total: %d items, %s" % (grand[0], money(grand[1])), bold))

width, height = A4
frame = Frame(10 * mm, 10 * mm + 20, width - 20 * mm, height - 20 * mm - 20 - 40,
              leftPadding=0, rightPadding=0, topPadding=0, bottomPadding=0)
doc = BaseDocTemplate(output, pagesize=A4, pageTemplates=[
    PageTemplate(id="orders", frames=[frame], onPage=page_frame)])
doc.build(story)
seconds = time.perf_counter() - start
print("rows=%d seconds=%f pdf=%d peak_kib=%d" % (
    rows, seconds, os.path.getsize(output), resource.getrusage(resource.RUSAGE_SELF).ru_maxrss))
