"""Zips an OpenDocument text by hand for the fixture scripts beside this file: the mimetype first and
stored, as the format asks, then each XML part deflated and a manifest naming them, every entry with
one date so that a script run again writes the same bytes."""
import os
import zipfile

DATE = (2026, 1, 1, 0, 0, 0)


def manifest(names):
    entries = "".join(
        f' <manifest:file-entry manifest:full-path="{n}" manifest:media-type="text/xml"/>\n' for n in names)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
            'manifest:version="1.3">\n'
            ' <manifest:file-entry manifest:full-path="/" '
            'manifest:media-type="application/vnd.oasis.opendocument.text"/>\n' + entries + "</manifest:manifest>\n")


def write_odt(name, parts):
    """Writes NAME (beside this file) from PARTS, a list of (part name, XML text); returns its path."""
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with zipfile.ZipFile(out, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype", DATE), "application/vnd.oasis.opendocument.text",
                   compress_type=zipfile.ZIP_STORED)
        for part, text in list(parts) + [("META-INF/manifest.xml", manifest([p for p, _ in parts]))]:
            z.writestr(zipfile.ZipInfo(part, DATE), text, compress_type=zipfile.ZIP_DEFLATED)
    return out
