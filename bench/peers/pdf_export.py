# The PDF export benchmark's peer: python3-reportlab drawing the pages of bench_pdf_export on A4
# with 10 mm margins, page by page with its canvas (compressed page streams): 40 ruled lines every
# 24 pixels across 700, ten dashed frames and ten red rectangles of 60 by 40 pixels with black
# outlines, and 250 short texts with accents in five columns in Liberation Sans 10 (registered from
# its TTF file, so that reportlab embeds a subset as ours does), pixels at 96 dpi taken as 0.75
# points. Usage: pdf_export.py PAGES PDF. Prints
# "pages=N seconds=S pdf=BYTES", timing itself from the canvas made to the file closed.
import os
import sys
import time

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

pages = int(sys.argv[1])
output = sys.argv[2]
start = time.perf_counter()
pdfmetrics.registerFont(
    TTFont("LiberationSans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"))
texts = ["Conceição", "São Paulo", "Relatório nº", "Ação fiscal", "Preço unitário",
         "José Araújo", "Crédito", "Débito", "Belém", "Vitória", "Goiânia", "Maceió",
         "Florianópolis"]

width, height = A4
left = 10 * mm
top = height - 10 * mm


def point(x, y):
    return left + x * 0.75, top - y * 0.75


c = canvas.Canvas(output, pagesize=A4, pageCompression=1)
for _ in range(pages):
    c.setLineWidth(0.75)
    c.setStrokeColorRGB(0, 0, 0)
    for i in range(40):
        x1, y1 = point(0, i * 24)
        x2, y2 = point(700, i * 24)
        c.line(x1, y1, x2, y2)
    c.setDash([6])
    for i in range(10):
        x, y = point(i * 70, 980 + 40)
        c.rect(x, y, 45, 30, stroke=1, fill=0)
    c.setDash()
    c.setFillColorRGB(1, 0, 0)
    for i in range(10):
        x, y = point(i * 70, 1030 + 40)
        c.rect(x, y, 45, 30, stroke=1, fill=1)
    c.setFillColorRGB(0, 0, 0)
    c.setFont("LiberationSans", 10)
    for row in range(50):
        for column in range(5):
            n = row * 5 + column
            x, y = point(column * 140 + 3.1, row * 19 + 16)
            c.drawString(x, y, "%s %d" % (texts[n % len(texts)], n))
    c.showPage()
c.save()
seconds = time.perf_counter() - start
print("pages=%d seconds=%f pdf=%d" % (pages, seconds, os.path.getsize(output)))
