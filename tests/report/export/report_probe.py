"""Reads what the exports of whole reports wrote, with outside programs, for the tests that run
reports through the engine and the three exports (ReportExportsTest.cpp).

  colours PDF WORD...  renders the PDF at 72 dpi (pdftoppm) and finds each word with pdftotext;
                       per word found a line "WORD RRGGBB": the colour just right of the word,
                       halfway down its box (the cell's fill there)
  fills XLS            per sheet a line "sheet NAME ROWS", then per text or number cell
                       "ROW COL KIND VALUE FILL": KIND "number" or "text", numbers as repr, FILL
                       the cell's solid fill as RRGGBB or "-" (xlrd)
  pages PDF            per page a line "WIDTH HEIGHT LEFT" in whole points: its size (pdfinfo)
                       and the left edge of its first word (pdftotext)
  pixels PDF X,Y...     renders the first page at 72 dpi and prints the colour at each point
                       (whole points from the page's top left corner) as RRGGBB, one a line
  inks PDF BOX...       renders the first page at 288 dpi and prints per box (X0,Y0,X1,Y1 in whole
                       points from the page's top left corner) a line "DARK TINT": how many of its
                       pixels are darker than mid-grey, and the largest difference between the
                       red, green and blue of one of its pixels
  words PDF            per word of the first page a line "LEFT TOP RIGHT BOTTOM WORD" in whole
                       points (pdftotext)
  gaps PDF             per line of text a line "GAP WORDS": the widest space between two
                       neighbouring words of the line in whole points, then its words (pdftotext)
  ends PDF             per line of text a line "RIGHT WORDS": where its last word ends in whole
                       points, then its words (pdftotext)
  pictures FILE DIR    writes every PNG picture of an RTF document (its hex "pngblip" groups) or
                       of a workbook (the Workbook stream, read with olefile) to DIR as 0.png,
                       1.png ..., on white and with a white border of 40 pixels, and prints
                       their count
"""
import glob
import os
import re
import subprocess
import sys
import tempfile


def page_images(pdf, first_only=False, dpi=72):
    """The PDF's pages rendered at dpi (pdftoppm), as RGB images: at 72, one pixel a point."""
    from PIL import Image

    folder = tempfile.mkdtemp()
    subprocess.run(["pdftoppm", "-r", str(dpi)] + (["-f", "1", "-l", "1"] if first_only else []) +
                   ["-png", pdf, folder + "/page"], check=True)
    return [Image.open(path).convert("RGB") for path in sorted(glob.glob(folder + "/page*.png"))]


def page_words(pdf):
    """Per page of the PDF, its words as (left, top, right, bottom, text) in points, in the
    order pdftotext gives them."""
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True,
                          text=True).stdout
    return [[(float(left), float(top), float(right), float(bottom), text)
             for left, top, right, bottom, text in re.findall(
                 r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                 r'([^<]*)</word>', page)]
            for page in html.split("<page ")[1:]]


def colours(pdf, words):
    for image, found in zip(page_images(pdf), page_words(pdf)):
        for left, top, right, bottom, text in found:
            if text in words:
                x = int(right) + 3
                y = int((top + bottom) / 2)
                print(text, "%02x%02x%02x" % image.getpixel((x, y)))


def fills(xls):
    import xlrd

    book = xlrd.open_workbook(xls, formatting_info=True)
    for sheet in book.sheets():
        print("sheet", sheet.name, sheet.nrows)
        for row in range(sheet.nrows):
            for col, cell in enumerate(sheet.row(row)):
                if cell.ctype not in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_TEXT):
                    continue
                xf = book.xf_list[cell.xf_index]
                fill = "-"
                if xf.background.fill_pattern == 1:
                    rgb = book.colour_map.get(xf.background.pattern_colour_index)
                    if rgb:
                        fill = "%02x%02x%02x" % rgb
                number = cell.ctype == xlrd.XL_CELL_NUMBER
                print(row, col, "number" if number else "text",
                      repr(cell.value) if number else cell.value, fill)


def pages(pdf):
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", "100000", pdf], check=True,
                          capture_output=True, text=True).stdout
    sizes = re.findall(r"^Page +\d+ size: +([\d.]+) x ([\d.]+) pts", info, re.M)
    for (width, height), words in zip(sizes, page_words(pdf)):
        print(round(float(width)), round(float(height)), round(words[0][0]) if words else -1)


def pixels(pdf, points):
    image = page_images(pdf, first_only=True)[0]
    for point in points:
        x, y = (int(v) for v in point.split(","))
        print("%02x%02x%02x" % image.getpixel((x, y)))


def inks(pdf, boxes):
    scale = 4
    image = page_images(pdf, first_only=True, dpi=72 * scale)[0]
    for box in boxes:
        x0, y0, x1, y1 = (int(v) * scale for v in box.split(","))
        pixels = list(image.crop((x0, y0, x1, y1)).getdata())
        dark = sum(1 for p in pixels if sum(p) < 3 * 128)
        print(dark, max(max(p) - min(p) for p in pixels))


def words(pdf):
    for left, top, right, bottom, text in page_words(pdf)[0]:
        print(round(left), round(top), round(right), round(bottom), text)


def page_lines(pdf):
    """Per line of text of the PDF's pages, its words as (left, right, text), left to right."""
    for words in page_words(pdf):
        lines = {}
        for left, top, right, _, text in words:
            lines.setdefault(round(top), []).append((left, right, text))
        for top in sorted(lines):
            yield sorted(lines[top])


def gaps(pdf):
    for line in page_lines(pdf):
        gap = max([b[0] - a[1] for a, b in zip(line, line[1:])], default=0)
        print(round(gap), " ".join(text for _, _, text in line))


def ends(pdf):
    for line in page_lines(pdf):
        print(round(line[-1][1]), " ".join(text for _, _, text in line))


def pictures(path, folder):
    from PIL import Image, ImageOps
    import io

    if path.endswith(".rtf"):
        text = open(path, encoding="latin-1").read()
        blobs = [bytes.fromhex(re.sub(r"\s", "", hexes))
                 for hexes in re.findall(r"\\pngblip\s*([0-9a-fA-F\s]+)\}", text)]
    else:
        import olefile

        stream = olefile.OleFileIO(path).openstream("Workbook").read()
        # The pictures lie in the drawing group record and the CONTINUE records after it.
        data, at, group = b"", 0, False
        while at + 4 <= len(stream):
            kind, size = int.from_bytes(stream[at:at + 2], "little"), int.from_bytes(
                stream[at + 2:at + 4], "little")
            group = kind == 0x00EB or (group and kind == 0x003C)
            if group:
                data += stream[at + 4:at + 4 + size]
            at += 4 + size
        blobs = []
        at = data.find(b"\x89PNG\r\n\x1a\n")
        while at >= 0:
            end = data.index(b"IEND", at) + 8
            blobs.append(data[at:end])
            at = data.find(b"\x89PNG\r\n\x1a\n", end)
    for i, blob in enumerate(blobs):
        # Transparent parts show the white page beneath.
        image = Image.open(io.BytesIO(blob)).convert("RGBA")
        page = Image.new("RGBA", image.size, "white")
        image = Image.alpha_composite(page, image).convert("RGB")
        ImageOps.expand(image, border=40, fill="white").save(os.path.join(folder, "%d.png" % i))
    print(len(blobs))


if sys.argv[1] == "colours":
    colours(sys.argv[2], set(sys.argv[3:]))
elif sys.argv[1] == "fills":
    fills(sys.argv[2])
elif sys.argv[1] == "pages":
    pages(sys.argv[2])
elif sys.argv[1] == "pixels":
    pixels(sys.argv[2], sys.argv[3:])
elif sys.argv[1] == "inks":
    inks(sys.argv[2], sys.argv[3:])
elif sys.argv[1] == "words":
    words(sys.argv[2])
elif sys.argv[1] == "gaps":
    gaps(sys.argv[2])
elif sys.argv[1] == "ends":
    ends(sys.argv[2])
else:
    pictures(sys.argv[2], sys.argv[3])
