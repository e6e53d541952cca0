"""Reads the pictures the converter tests write, with PIL.

  gif FILE INDICES PALETTE   exit 0 when the GIF decodes to exactly the index bytes and its
                             palette is exactly the 768 palette bytes; prints size and comment
  pixels FILE X Y [X Y ...]  prints each pixel as r,g,b,a
  info FILE                  prints the format PIL recognises and the size
  ink FILE                   prints the picture's width and height, then the box of its dark
                             pixels (left top right bottom, right and bottom exclusive)
"""
import sys

from PIL import Image

command, path = sys.argv[1], sys.argv[2]
image = Image.open(path)
if command == "gif":
    indices = open(sys.argv[3], "rb").read()
    palette = open(sys.argv[4], "rb").read()
    print(image.size, image.info.get("comment"))
    same = image.mode == "P" and image.tobytes() == indices
    same = same and bytes(image.getpalette()[:768]) == palette
    sys.exit(0 if same else 1)
elif command == "pixels":
    rgba = image.convert("RGBA")
    points = [int(v) for v in sys.argv[3:]]
    print(" ".join("%d,%d,%d,%d" % rgba.getpixel((points[i], points[i + 1]))
                   for i in range(0, len(points), 2)))
elif command == "ink":
    dark = image.convert("L").point(lambda v: 255 if v < 128 else 0)
    print(image.size[0], image.size[1], *(dark.getbbox() or (0, 0, 0, 0)))
elif command == "info":
    print(image.format, image.size[0], image.size[1])
