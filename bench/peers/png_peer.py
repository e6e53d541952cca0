# The PNG benchmark's peer: python3-pil decoding and encoding the same files bench_png wrote,
# timing itself. Usage: png_peer.py LEVEL FILE...; prints per file "name decode_s encode_s bytes"
# (best of three runs each; encoding at the given zlib level with PIL's default filter choice).
import io
import os
import sys
import time

from PIL import Image

level = int(sys.argv[1])
for name in sys.argv[2:]:
    decode = encode = float("inf")
    size = 0
    for _ in range(3):
        start = time.perf_counter()
        image = Image.open(name)
        image.load()
        decode = min(decode, time.perf_counter() - start)
        out = io.BytesIO()
        start = time.perf_counter()
        image.save(out, "PNG", compress_level=level)
        encode = min(encode, time.perf_counter() - start)
        size = out.tell()
    print(os.path.basename(name), decode, encode, size, flush=True)
