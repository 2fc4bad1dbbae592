#!/usr/bin/env python3
# Writes the small test pictures and packs them into images.rcc, which the
# util tests register under ":/images/". Run from this folder.
import struct
import subprocess
import zlib


def png(path, width, height, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def band(i, cap):
    return 255 if i < cap else (128 if i == cap else 0)


# 15 x 31: red tells the column band (left cap, stretched column, right cap),
# green the row band, for caps of 7 and 15.
png("images/caps.png", 15, 31, lambda x, y: (band(x, 7), band(y, 15), 255))
png("images/icon.png", 20, 10, lambda x, y: (0, 0, 255))
png("images/splash.png", 2, 3, lambda x, y: (255, 0, 0))
png("images/splash-568h@2x.png", 4, 6, lambda x, y: (0, 255, 0))

with open("images.qrc", "w") as f:
    f.write('<RCC>\n  <qresource prefix="/">\n')
    for name in ["caps.png", "icon.png", "splash.png", "splash-568h@2x.png"]:
        f.write(f"    <file>images/{name}</file>\n")
    f.write("  </qresource>\n</RCC>\n")
subprocess.run(["/usr/lib/qt6/libexec/rcc", "--binary", "-o", "images.rcc", "images.qrc"], check=True)
