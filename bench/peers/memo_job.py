# The peer of bench_report_job's long memo: reads the template the job reads (an XML file) and
# takes its memo's text, wraps each of its lines with python3-reportlab in Helvetica 10 to the
# memo's text width (696 pixels at 96 dpi, 522 points) and writes the lines down pages of A4 with
# 10 mm margins, as many to a page as fit at 13 points each, into a PDF with deflated pages.
# Usage: memo_job.py TEMPLATE PDF. Prints "bytes=N seconds=S pdf=BYTES peak_kib=K", timing itself
# from the template opened to the PDF closed.
import os
import resource
import sys
import time
import xml.etree.ElementTree as ET

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.lib.utils import simpleSplit
from reportlab.pdfgen.canvas import Canvas

template, output = sys.argv[1:3]
start = time.perf_counter()

text = ""
for element in ET.parse(template).iter():
    if element.tag == "TvdxMemoView":
        text = element.get("Text", "")

width, height = A4
leading = 13
top = height - 10 * mm - 15
bottom = 10 * mm
canvas = Canvas(output, pagesize=A4, pageCompression=1)
canvas.setFont("Helvetica", 10)
y = top
for paragraph in text.split("\r\n"):
    for line in simpleSplit(paragraph, "Helvetica", 10, 522) or [""]:
        if y - leading < bottom:
            canvas.showPage()
            canvas.setFont("Helvetica", 10)
            y = top
        y -= leading
        canvas.drawString(10 * mm + 1.5, y, line)
canvas.save()
seconds = time.perf_counter() - start
print("bytes=%d seconds=%f pdf=%d peak_kib=%d" % (
    len(text.encode("utf-8")), seconds, os.path.getsize(output),
    resource.getrusage(resource.RUSAGE_SELF).ru_maxrss))
