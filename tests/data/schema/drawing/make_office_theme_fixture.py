#!/usr/bin/python3
"""Opt-in (not run by ./test.sh): has LibreOffice headless export a one-paragraph flat ODT to
DOCX and keeps the a:themeElements of the theme part it writes as office_theme_elements.xml;
when the word-processing export writes no theme (Debian libreoffice-writer-nogui of some
versions), a one-slide flat presentation is exported to PPTX instead (libreoffice-impress-nogui). The tests read and round-trip it when it exists and skip
otherwise. Usage: make_office_theme_fixture.py (writes next to itself).
"""

import os
import re
import sys

from make_office_fixtures import office_export

HERE = os.path.dirname(os.path.abspath(__file__))

FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3"
 office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text><text:p>Theme.</text:p></office:text></office:body>
</office:document>
"""


FODP = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" office:version="1.3"
 office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:body><office:presentation><draw:page draw:name="1"/></office:presentation></office:body>
</office:document>
"""


def main():
    try:
        xml = office_export(FODT, "theme.fodt", "docx", "word/theme/theme1.xml", "libreoffice-writer-nogui")
    except KeyError:
        xml = office_export(FODP, "theme.fodp", "pptx", "ppt/theme/theme1.xml", "libreoffice-impress-nogui")
    m = re.search(r"<a:themeElements\b.*?</a:themeElements>", xml, re.S)
    if not m:
        sys.exit("the export holds no a:themeElements")
    name = "office_theme_elements.xml"
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(m.group(0) + "\n")
    print(name)


if __name__ == "__main__":
    main()
