#!/usr/bin/env python3
"""Writes the seed corpus of drawing_schema_fuzz: one file per element of the DrawingML
fixtures (the colours of colours_expected.tsv, the fills, outlines, effect lists, picture
fill, non-visual properties and 3D elements of properties_expected.tsv, the w:drawing of
drawings_expected.tsv), the content of the themes' a:themeElements, plus a blip with
effects, an effect container, character and paragraph properties and custom-geometry paths.

Usage: drawing_schema_seeds.py CORPUS_DIR
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "schema", "drawing")
EXTRA = [
    '<a:blip r:embed="rId1" cstate="print"><a:alphaModFix amt="50000"/><a:lum bright="1" contrast="2"/>'
    '<a:duotone><a:srgbClr val="000000"/><a:srgbClr val="FFFFFF"/></a:duotone></a:blip>',
    '<a:effectDag type="tree"><a:cont><a:blend blend="mult"/></a:cont><a:glow rad="1"/><a:xfrm tx="1" sy="2"/>'
    '</a:effectDag>',
    '<a:ln w="1"><a:custDash><a:ds d="1" sp="2"/></a:custDash><a:miter lim="3"/><a:tailEnd type="arrow"/></a:ln>',
    '<a:rPr lang="en-US" sz="1400" b="1" u="sng"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:uLnTx/>'
    '<a:latin typeface="Arial" panose="020B0604020202020204"/><a:hlinkClick r:id="rId1" history="0"/></a:rPr>',
    '<a:pPr marL="342900" algn="ctr"><a:lnSpc><a:spcPct val="90000"/></a:lnSpc><a:buClrTx/><a:buSzPct val="1"/>'
    '<a:buAutoNum type="arabicPeriod"/><a:tabLst><a:tab pos="1" algn="dec"/></a:tabLst></a:pPr>',
    '<a:gdLst><a:gd name="a" fmla="val 1"/></a:gdLst><a:ahLst><a:ahPolar minAng="0"><a:pos x="a" y="0"/>'
    '</a:ahPolar></a:ahLst><a:cxnLst><a:cxn ang="0"><a:pos x="0" y="0"/></a:cxn></a:cxnLst>'
    '<a:pathLst><a:path w="10" h="10"><a:moveTo><a:pt x="0" y="0"/></a:moveTo><a:arcTo wR="w" hR="h" stAng="0" '
    'swAng="cd4"/><a:cubicBezTo><a:pt x="1" y="1"/></a:cubicBezTo><a:close/></a:path></a:pathLst>',
    '<a:camera prst="orthographicFront"/><a:backdrop><a:anchor x="0" y="0" z="0"/></a:backdrop>'
    '<a:sp3d><a:bevelT/></a:sp3d><a:normAutofit/>',
    '<a:txBody><a:bodyPr wrap="square" upright="1"><a:spAutoFit/><a:flatTx z="1"/></a:bodyPr><a:lstStyle/><a:p>'
    '<a:pPr algn="ctr"/><a:r><a:rPr sz="1200"/><a:t>a</a:t></a:r><a:br/><a:fld id="1" type="t"><a:t>2</a:t>'
    '</a:fld><a:endParaRPr/></a:p></a:txBody>',
    '<a:spPr bwMode="auto"><a:xfrm rot="1" flipH="1"><a:off x="0" y="0"/><a:ext cx="1" cy="1"/></a:xfrm>'
    '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:ln w="1"/><a:scene3d><a:camera prst="orthographicFront"/>'
    '<a:lightRig rig="flat" dir="t"/></a:scene3d></a:spPr>',
    '<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="p"/><pic:cNvPicPr><a:picLocks noChangeAspect="1"/></pic:cNvPicPr>'
    '</pic:nvPicPr><pic:blipFill><a:blip r:embed="rId1"/></pic:blipFill><pic:spPr/><pic:style><a:lnRef idx="1"/>'
    '</pic:style></pic:pic><pic:sp><pic:nvSpPr/><pic:txBody><a:p/></pic:txBody></pic:sp>',
    '<w:drawing><wp:anchor distT="0" behindDoc="1" wp14:anchorId="1"><wp:simplePos x="0" y="0"/><wp:positionH '
    'relativeFrom="page"><wp:posOffset>1</wp:posOffset></wp:positionH><wp:positionV relativeFrom="line"><wp:align>'
    'top</wp:align></wp:positionV><wp:extent cx="1" cy="1"/><wp:wrapTight><wp:wrapPolygon><wp:start x="0" y="0"/>'
    '<wp:lineTo x="1" y="1"/></wp:wrapPolygon></wp:wrapTight><wp:docPr id="2" descr="d"/><a:graphic><a:graphicData>'
    '<pic:pic><pic:spPr/></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing>',
]


def main(out):
    os.makedirs(out, exist_ok=True)
    seeds = list(EXTRA)
    for name, column in (("colours_expected.tsv", 4), ("properties_expected.tsv", 3), ("drawings_expected.tsv", 2)):
        with open(os.path.join(DATA, name), encoding="utf-8") as f:
            for line in f:
                cols = line.rstrip("\n").split("\t")
                if line.startswith("#") or len(cols) <= column:
                    continue
                seeds.append(cols[column])
    for name in ("theme_from_python_docx.xml", "office_theme_elements.xml"):
        path = os.path.join(DATA, name)
        if os.path.exists(path):
            text = open(path, encoding="utf-8").read()
            start = text.find(">", text.find("<a:themeElements")) + 1
            seeds.append(text[start:text.rfind("</a:themeElements>")])
    for i, s in enumerate(seeds):
        with open(os.path.join(out, f"seed{i:03d}.xml"), "w", encoding="utf-8") as f:
            f.write(s)
    print(f"{len(seeds)} seeds in {out}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
