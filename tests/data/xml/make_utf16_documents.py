#!/usr/bin/env python3
"""Writes one small XML document in the four UTF-16 forms a package part may come in, with
Python's own codecs as the producer:

utf16le_bom.xml       little endian, byte-order mark
utf16be_bom.xml       big endian, byte-order mark
utf16le_declared.xml  little endian, no mark: told by the encoding declaration alone
utf16be_declared.xml  big endian, no mark

The document has a non-ASCII element and attribute name, an attribute value and text outside
the Basic Multilingual Plane (a surrogate pair in UTF-16), and an entity reference.
"""
import codecs
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DOC = ('<?xml version="1.0" encoding="UTF-16"?>\r\n'
       '<w\u00f6rter \u00e9t\u00e9="caf\u00e9 \U0001F600">Gr\u00fc\u00dfe &amp; \U0001F600<leer/></w\u00f6rter>')

FORMS = {
    "utf16le_bom.xml": codecs.BOM_UTF16_LE + DOC.encode("utf-16-le"),
    "utf16be_bom.xml": codecs.BOM_UTF16_BE + DOC.encode("utf-16-be"),
    "utf16le_declared.xml": DOC.encode("utf-16-le"),
    "utf16be_declared.xml": DOC.encode("utf-16-be"),
}

if __name__ == "__main__":
    for name, data in FORMS.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
