#!/usr/bin/env python3
"""Writes the seed corpus of wordml_schema_fuzz: the first byte of a seed picks the part document
(0 the fragment, 1 styles, 2 numbering, 3 font table, 4 to 9 the story part written as document,
header, footer, footnotes, endnotes, comments, 10 a picture read on its own), the rest is its
input. The seeds are the
WordprocessingML fixtures (the parts python3-docx and the office suite wrote, the section and
table pieces as fragment bodies) and a few fragments of properties with revisions.

Usage: wordml_schema_seeds.py CORPUS_DIR
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "schema", "wordml")
PARTS = {
    1: ["styles.xml", "office_styles_headings_lists.xml"],
    2: ["numbering.xml", "office_numbering_three_levels.xml"],
    3: ["fontTable.xml", "office_font_table.xml"],
    4: ["story_document.xml"],
    5: ["story_header.xml"],
    6: ["story_footer.xml"],
}
FRAGMENT_BODIES = [
    '<w:rPr><w:b/><w:i w:val="0"/><w:shd w:val="pct20" w:color="auto" w:fill="FFFF00" w:themeFillTint="33"/>'
    '<w:rPrChange w:id="1" w:author="A" w:date="2024-01-01T00:00:00Z"><w:rPr><w:vanish/></w:rPr></w:rPrChange>'
    '</w:rPr>',
    '<w:pPr><w:ind w:left="0" w:firstLine="360"/><w:autoSpaceDE w:val="0"/><w:outlineLvl w:val="1"/>'
    '<w:rPr><w:ins w:id="2" w:author="A"/></w:rPr><w:pPrChange w:id="3" w:author="A"><w:pPr/></w:pPrChange></w:pPr>',
    '<w:tblGrid><w:gridCol w:w="100"/><w:tblGridChange w:id="4"><w:tblGrid><w:gridCol/></w:tblGrid>'
    '</w:tblGridChange></w:tblGrid><w:tcPr><w:tcBorders><w:tl2br w:val="single"/><w:tr2bl w:val="double"/>'
    '</w:tcBorders></w:tcPr>',
]
PICTURES = [
    '<w:pict xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
    'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office">'
    '<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202"><v:formulas><v:f eqn="val #0"/>'
    '</v:formulas></v:shapetype><v:formulas><v:f eqn="sum #0 0 10"/></v:formulas><o:lock v:ext="edit"/>'
    '<v:shape type="#_x0000_t202" style="width:100pt"><v:textbox inset="1pt"><w:txbxContent><w:p><w:r>'
    '<w:t>box</w:t></w:r></w:p></w:txbxContent></v:textbox><w10:wrap type="square"/></v:shape>'
    '<v:group><v:rect/><v:oval/></v:group></w:pict>',
]


def main(out):
    os.makedirs(out, exist_ok=True)
    seeds = [b"\x00" + body.encode("utf-8") for body in FRAGMENT_BODIES]
    for selector, names in PARTS.items():
        for name in names:
            path = os.path.join(DATA, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    seeds.append(bytes([selector]) + f.read())
    for name in ("sectPr.xml", "office_section_borders_columns_lines.xml"):
        path = os.path.join(DATA, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                seeds.append(b"\x00" + f.read())
    path = os.path.join(DATA, "office_table_bordered_shaded.xml")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            m = re.search(r"<w:fragment[^>]*>(.*)</w:fragment>", f.read(), re.S)
        if m:
            seeds.append(b"\x00" + m.group(1).encode("utf-8"))
    seeds += [b"\x0a" + picture.encode("utf-8") for picture in PICTURES]
    for i, seed in enumerate(seeds):
        with open(os.path.join(out, f"seed_{i:03d}"), "wb") as f:
            f.write(seed)
    print(f"{len(seeds)} seeds in {out}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
