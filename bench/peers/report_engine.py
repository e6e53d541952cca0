# The report engine benchmark's peer: python3-reportlab building the orders of bench_report_engine
# (the same rows from the same formulas, regions and cities as its two group levels, order, city,
# region and grand totals, a page header and a page footer) into a PDF on A4 with 10 mm margins,
# one flowable per order: a table of the order's line and its items with their wrapped
# descriptions and the order's total. Usage: report_engine.py ROWS PDF; ROWS (item rows) is a
# multiple of 10. Prints "rows=N seconds=S pages=P pdf=BYTES peak_kib=K total=T", timing itself
# from the first row made to the PDF closed.
import os
import resource
import sys
import time

from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.units import mm
from reportlab.platypus import BaseDocTemplate, Frame, PageTemplate, Paragraph, Table, TableStyle

# The rows, as bench/report_engine.cpp makes them: orders of 1 to 4 items in turn (10 items per
# four orders), 100 orders a city, 1,000 a region; an item's description has 6, 13 or 20 words.
WORDS = ["steel", "bracket", "with", "zinc", "coating", "for", "outdoor", "use", "and",
         "mounting", "screws", "included"]


def item_count(m):
    return 1 + m % 4


def first_item(m):
    return m // 4 * 10 + (m % 4) * (m % 4 + 1) // 2


def region(m):
    return "Region %d" % (m // 1000 + 1)


def city(m):
    return "City %d" % (m // 100 + 1)


def customer(m):
    return "Customer %d" % (m * 7919 % 5000 + 1)


def quantity(d):
    return 1 + d % 9


def price(d):
    return d * 37 % 1000 / 4 + 1


def description(d):
    return " ".join(WORDS[(d + 5 * j) % 12] for j in range(6 + 7 * (d % 3)))


rows = int(sys.argv[1])
output = sys.argv[2]
start = time.perf_counter()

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
    ("LINEBELOW", (0, -1), (-1, -1), 0.5, "black"),
    ("TOPPADDING", (0, 0), (-1, -1), 1),
    ("BOTTOMPADDING", (0, 0), (-1, -1), 1),
])
pages = 0


def page_frame(canvas, doc):
    global pages
    pages = canvas.getPageNumber()
    width, height = A4
    canvas.saveState()
    canvas.setFont("Helvetica-Bold", 14)
    canvas.drawString(10 * mm, height - 10 * mm - 16, "Orders by region and city")
    canvas.setFont("Helvetica-Bold", 10)
    x = 10 * mm
    for caption, w in zip(["Item", "Description", "Qty", "Price", "Amount"], widths):
        canvas.drawString(x, height - 10 * mm - 28, caption)
        x += w
    canvas.setFont("Helvetica", 10)
    canvas.drawString(10 * mm, 10 * mm + 4, "Page %d" % canvas.getPageNumber())
    canvas.restoreState()


def money(value):
    return "%.2f" % value


def group_footer(name, orders, items, total):
    return Paragraph("%s: %d orders, %d items, total %s" % (name, orders, items, money(total)), bold)


story = []
grand_total = 0.0
region_totals = [0, 0, 0.0]
city_totals = [0, 0, 0.0]
orders = rows // 10 * 4
for m in range(orders):
    if m % 1000 == 0:
        story.append(Paragraph(region(m), bold))
    if m % 100 == 0:
        story.append(Paragraph(city(m), bold))
    data = [["Order %d  %s" % (m + 1, customer(m))]]
    order_total = 0.0
    for d in range(first_item(m), first_item(m) + item_count(m)):
        amount = quantity(d) * price(d)
        order_total += amount
        data.append([str(d + 1), Paragraph(description(d), text), str(quantity(d)),
                     money(price(d)), money(amount)])
    data.append(["Items: %d  Order total: %s" % (item_count(m), money(order_total))])
    story.append(Table(data, colWidths=widths, style=order_style))
    for totals in (city_totals, region_totals):
        totals[0] += 1
        totals[1] += item_count(m)
        totals[2] += order_total
    grand_total += order_total
    if m % 100 == 99 or m == orders - 1:
        story.append(group_footer(city(m), *city_totals))
        city_totals = [0, 0, 0.0]
    if m % 1000 == 999 or m == orders - 1:
        story.append(group_footer(region(m), *region_totals))
        region_totals = [0, 0, 0.0]
story.append(Paragraph("Grand total: %d items, %s" % (rows, money(grand_total)), bold))

width, height = A4
frame = Frame(10 * mm, 10 * mm + 20, width - 20 * mm, height - 20 * mm - 20 - 40,
              leftPadding=0, rightPadding=0, topPadding=0, bottomPadding=0)
doc = BaseDocTemplate(output, pagesize=A4, pageTemplates=[
    PageTemplate(id="orders", frames=[frame], onPage=page_frame)])
doc.build(story)
seconds = time.perf_counter() - start
print("rows=%d seconds=%f pages=%d pdf=%d peak_kib=%d total=%s" % (
    rows, seconds, pages, os.path.getsize(output),
    resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, money(grand_total)))
