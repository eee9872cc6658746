#!/usr/bin/env python3
"""Writes the window icon's sizes as the PNG files a desktop menu looks up (hicolor theme).

The sizes are the entries of resources/images/icon.ico, which holds each size PNG-compressed, so
they are taken out byte for byte: the menu shows exactly the icon of the window. Run again after
regenerating the pictures:  tools/desktopicons.py resources/images/icon.ico resources/desktop/icons
"""
import os
import struct
import sys


def main(ico_path, out_dir):
    data = open(ico_path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        sys.exit("%s: not an icon file" % ico_path)
    for i in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        width = width or 256
        height = height or 256
        image = data[offset:offset + size]
        if not image.startswith(b"\x89PNG\r\n\x1a\n"):
            sys.exit("%s: entry %d is not PNG-compressed" % (ico_path, i))
        folder = os.path.join(out_dir, "%dx%d" % (width, height), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "vantorik.png"), "wb") as f:
            f.write(image)
        print(os.path.join(folder, "vantorik.png"))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: desktopicons.py ICON.ico OUTPUT_DIR")
    main(sys.argv[1], sys.argv[2])
