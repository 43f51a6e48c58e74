#!/usr/bin/python3
"""Makes tiffpictures.doc: a Word 97-2003 file whose pictures (one in the text, one floating at its
paragraph) are TIFF pictures, as files written by other programs hold them.

LibreOffice (the independent producer) writes the file from a flat ODT made here, with a PNG of
noise; it turns any TIFF into a PNG on the way, so each PNG picture record it writes is then made a
TIFF record of the same size: record type 0xF029 (instance 0x6E4), the store entry's two type bytes
0x11, and a TIFF that Pillow writes (8 by 4 pixels, red on the left, blue on the right) in place of
the PNG, padded with zero bytes. Needs soffice and Pillow (python3-pil).
"""
import base64
import io
import os
import random
import struct
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def png_of_noise():
    rnd = random.Random(7)
    im = Image.new("RGB", (24, 24))
    im.putdata([(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)) for _ in range(24 * 24)])
    out = io.BytesIO()
    im.save(out, "PNG")
    return out.getvalue()


def tiff():
    im = Image.new("RGB", (8, 4), (255, 0, 0))
    for x in range(4, 8):
        for y in range(4):
            im.putpixel((x, y), (0, 0, 255))
    out = io.BytesIO()
    im.save(out, "TIFF")
    return out.getvalue()


def flat_odt(png):
    data = base64.b64encode(png).decode()
    frame = ('<draw:frame draw:name="{name}" text:anchor-type="{anchor}" {at}svg:width="2in" svg:height="1in">'
             '<draw:image><office:binary-data>' + data + '</office:binary-data></draw:image></draw:frame>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
            'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
            'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">\n'
            '<office:body><office:text>\n'
            '<text:p>Before ' + frame.format(name="inline", anchor="as-char", at="") + ' after.</text:p>\n'
            '<text:p>Floating.' + frame.format(name="floating", anchor="paragraph", at='svg:x="1in" svg:y="0.5in" ')
            + '</text:p>\n</office:text></office:body></office:document>\n')


def main():
    png, tif = png_of_noise(), tiff()
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "tiffpictures.fodt")
        with open(src, "w", encoding="utf-8") as f:
            f.write(flat_odt(png))
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/profile",
                        "--convert-to", "doc:MS Word 97", "--outdir", tmp, src],
                       check=True, stdout=subprocess.DEVNULL)
        data = bytearray(open(os.path.join(tmp, "tiffpictures.doc"), "rb").read())
    # Each PNG record (instance 0x6E0, one identifier): header, identifier, tag byte, the PNG.
    swapped = 0
    at = data.find(png)
    while at >= 0:
        head = at - 8 - 16 - 1
        ver_inst, kind, length = struct.unpack_from("<HHI", data, head)
        assert kind == 0xF01E and ver_inst == 0x6E00 and length == 17 + len(png), "not a PNG record"
        assert len(tif) <= len(png)
        struct.pack_into("<HH", data, head, 0x6E40, 0xF029)
        data[at:at + len(png)] = tif + bytes(len(png) - len(tif))
        # A store entry (0xF007, its record header just before the picture's when it holds it)
        # names the type twice in its first two bytes.
        entry = head - 36 - 8
        if entry >= 0 and struct.unpack_from("<H", data, entry + 2)[0] == 0xF007:
            data[entry + 8] = data[entry + 9] = 0x11
        swapped += 1
        at = data.find(png, at + len(png))
    assert swapped == 2, f"{swapped} PNG records found, not 2"
    with open(os.path.join(HERE, "tiffpictures.doc"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    sys.exit(main())
