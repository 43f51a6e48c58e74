#!/usr/bin/python3
"""Builds the XML binding Apache POI's XWPF model needs, for scripts/other_producers_poi.java, where the
installed poi-ooxml-schemas jar lacks it (Debian's holds a few factory classes and no schema types, so
new XWPFDocument() fails). The binding is derived from POI itself: every schema class, method and enum
constant its XWPF and document-part classes refer to is read from their constant pools (javap), turned
into XML Schema (elements for complex-typed properties, attributes for simple ones, in the element
order of the WordprocessingML schema for the containers POI writes) and compiled with XMLBeans' scomp.
A few properties only application code uses (merges, page size and margins, hyperlinks, fields, style
parts) are added by hand. POI's own logic then writes the documents; only the element order of the
types listed below, and the enum orders POI depends on, have to match the standard's schema.

Usage: other_producers_poi_binding.py POI_OOXML_JAR POI_JAR OUT_JAR WORK_DIR
Needs javap and java (a JDK) and scomp (Debian package xmlbeans)."""
import collections
import os
import re
import subprocess
import sys
import zipfile

POI_OOXML, POI, OUT_JAR, WORK = sys.argv[1:5]
os.makedirs(os.path.join(WORK, "xsd"), exist_ok=True)

NS = {
    "wordprocessingml/x2006/main": ("w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main", True),
    "drawingml/x2006/wordprocessingDrawing":
        ("wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", False),
    "drawingml/x2006/main": ("a", "http://schemas.openxmlformats.org/drawingml/2006/main", False),
    "drawingml/x2006/picture": ("pic", "http://schemas.openxmlformats.org/drawingml/2006/picture", False),
    "officeDocument/x2006/extendedProperties":
        ("ep", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties", False),
    "officeDocument/x2006/customProperties":
        ("cp", "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties", False),
}
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
WNS = "wordprocessingml/x2006/main"

# Properties application code sets that POI itself never touches: "class property list kind target".
EXTRAS = """
CTTc Tbl * ct CTTbl
CTTcPr GridSpan - ct CTDecimalNumber
CTTcPr VMerge - ct CTVMerge
CTTcPr HMerge - ct CTHMerge
CTVMerge Val - enum STMerge
CTHMerge Val - enum STMerge
CTP Hyperlink * ct CTHyperlink
CTP FldSimple * ct CTSimpleField
CTHyperlink R * ct CTR
CTHyperlink Id - simple xs:string
CTSimpleField Instr - simple xs:string
CTSimpleField R * ct CTR
CTSectPr PgSz - ct CTPageSz
CTSectPr PgMar - ct CTPageMar
CTSectPr Cols - ct CTColumns
CTSectPr Type - ct CTSectType
CTSectPr TitlePg - ct CTOnOff
CTSectType Val - enum STSectionMark
CTPageSz W - simple xs:integer
CTPageSz H - simple xs:integer
CTPageSz Orient - enum STPageOrientation
CTPageMar Top - simple xs:integer
CTPageMar Right - simple xs:integer
CTPageMar Bottom - simple xs:integer
CTPageMar Left - simple xs:integer
CTPageMar Header - simple xs:integer
CTPageMar Footer - simple xs:integer
CTPageMar Gutter - simple xs:integer
CTColumns Num - simple xs:integer
CTColumns Space - simple xs:integer
CTR FldChar * ct CTFldChar
CTR InstrText * ct CTText
CTFldChar FldCharType - enum STFldCharType
CTStyles Style * ct CTStyle
CTNumPr Ilvl - ct CTDecimalNumber
CTRPr U - ct CTUnderline
CTRPr Color - ct CTColor
CTStyle QFormat - ct CTOnOff
CTStyle PPr - ct CTPPr
CTStyle RPr - ct CTRPr
CTStyle BasedOn - ct CTString
CTStyle Next - ct CTString
CTPPr KeepNext - ct CTOnOff
CTPPr OutlineLvl - ct CTDecimalNumber
"""

# Enumerations in the standard's order (xmlbeans numbers the values by it and POI uses the numbers).
KNOWN = {
    "STOnOff": "TRUE FALSE ON OFF X_0 X_1", "STTblWidth": "NIL PCT DXA AUTO", "STHdrFtr": "EVEN DEFAULT FIRST",
    "STMerge": "CONTINUE RESTART", "STFldCharType": "BEGIN SEPARATE END",
    "STStyleType": "PARAGRAPH CHARACTER TABLE NUMBERING", "STPageOrientation": "PORTRAIT LANDSCAPE",
    "STSectionMark": "NEXT_PAGE NEXT_COLUMN CONTINUOUS EVEN_PAGE ODD_PAGE",
    "STShd": "NIL CLEAR SOLID HORZ_STRIPE VERT_STRIPE REVERSE_DIAG_STRIPE DIAG_STRIPE HORZ_CROSS DIAG_CROSS "
             "THIN_HORZ_STRIPE THIN_VERT_STRIPE THIN_REVERSE_DIAG_STRIPE THIN_DIAG_STRIPE THIN_HORZ_CROSS "
             "THIN_DIAG_CROSS PCT_5 PCT_10 PCT_12 PCT_15 PCT_20 PCT_25 PCT_30 PCT_35 PCT_37 PCT_40 PCT_45 "
             "PCT_50 PCT_55 PCT_60 PCT_62 PCT_65 PCT_70 PCT_75 PCT_80 PCT_85 PCT_87 PCT_90 PCT_95",
    "STVerticalJc": "TOP CENTER BOTH BOTTOM", "STHeightRule": "AUTO EXACT AT_LEAST",
    "STTabJc": "CLEAR LEFT CENTER RIGHT DECIMAL BAR NUM", "STTabTlc": "NONE DOT HYPHEN UNDERSCORE HEAVY MIDDLE_DOT",
    "STNumberFormat": "DECIMAL UPPER_ROMAN LOWER_ROMAN UPPER_LETTER LOWER_LETTER ORDINAL CARDINAL_TEXT "
                      "ORDINAL_TEXT HEX CHICAGO BULLET NONE",
    "STMultiLevelType": "SINGLE_LEVEL MULTILEVEL HYBRID_MULTILEVEL",
    "STFtnEdn": "NORMAL SEPARATOR CONTINUATION_SEPARATOR CONTINUATION_NOTICE", "STTblLayoutType": "FIXED AUTOFIT",
    "STLevelSuffix": "TAB SPACE NOTHING", "STShapeType": "LINE RECT", "STHexColorAuto": "AUTO",
    "STTheme": "MAJOR_EAST_ASIA MAJOR_BIDI MAJOR_ASCII MAJOR_H_ANSI MINOR_EAST_ASIA MINOR_BIDI MINOR_ASCII "
               "MINOR_H_ANSI",
    "STHint": "DEFAULT EAST_ASIA CS", "STTextDirection": "LR_TB TB_RL BT_LR LR_TB_V TB_RL_V TB_LR_V",
    "STHighlightColor": "BLACK BLUE CYAN GREEN MAGENTA RED YELLOW WHITE DARK_BLUE DARK_CYAN DARK_GREEN "
                        "DARK_MAGENTA DARK_RED DARK_YELLOW DARK_GRAY LIGHT_GRAY NONE",
    "STThemeColor": "DARK_1 LIGHT_1 DARK_2 LIGHT_2 ACCENT_1 ACCENT_2 ACCENT_3 ACCENT_4 ACCENT_5 ACCENT_6 "
                    "HYPERLINK FOLLOWED_HYPERLINK NONE BACKGROUND_1 TEXT_1 BACKGROUND_2 TEXT_2",
    "STEm": "NONE DOT COMMA CIRCLE UNDER_DOT", "STDocProtect": "NONE READ_ONLY COMMENTS TRACKED_CHANGES FORMS",
    "STBrClear": "NONE LEFT RIGHT ALL",
}
# POI's own enums that carry the standard's numbering, read from POI at run time.
POI_ENUMS = {"ParagraphAlignment": "STJc", "UnderlinePatterns": "STUnderline", "BreakType": "STBrType",
             "BreakClear": "STBrClear", "LineSpacingRule": "STLineSpacingRule", "Borders": "STBorder",
             "TextAlignment": "STTextAlignment", "VerticalAlign": "STVerticalAlignRun"}

# Element order of the containers POI writes (the rest take their properties alphabetically).
PRE = {"CTP": ["pPr"], "CTR": ["rPr"], "CTTbl": ["tblPr", "tblGrid"], "CTRow": ["tblPrEx", "trPr"],
       "CTTc": ["tcPr"], "CTSmartTagRun": ["smartTagPr"], "CTSimpleField": ["fldData"]}
POST = {"CTBody": ["sectPr"]}
CHOICE = {"CTP", "CTR", "CTBody", "CTTbl", "CTRow", "CTTc", "CTHdrFtr", "CTFtnEdn", "CTSdtContentBlock",
          "CTSdtContentRun", "CTSdtContentCell", "CTHyperlink", "CTSimpleField", "CTSmartTagRun",
          "CTRunTrackChange", "CTComment", "CTTrPr"}
PPR_BASE = ("pStyle keepNext keepLines pageBreakBefore framePr widowControl numPr suppressLineNumbers pBdr shd "
            "tabs suppressAutoHyphens kinsoku wordWrap overflowPunct topLinePunct autoSpaceDE autoSpaceDN bidi "
            "adjustRightInd snapToGrid spacing ind contextualSpacing mirrorIndents suppressOverlap jc "
            "textDirection textAlignment textboxTightWrap outlineLvl divId cnfStyle")
RPR_BASE = ("rStyle rFonts b bCs i iCs caps smallCaps strike dstrike outline shadow emboss imprint noProof "
            "snapToGrid vanish webHidden color spacing w kern position sz szCs highlight u effect bdr shd "
            "fitText vertAlign rtl cs em lang eastAsianLayout specVanish oMath")
ORDER = {
    "CTPPr": PPR_BASE + " rPr sectPr pPrChange", "CTPPrBase": PPR_BASE,
    "CTRPr": RPR_BASE + " rPrChange", "CTParaRPr": "ins del moveFrom moveTo " + RPR_BASE + " rPrChange",
    "CTSectPr": "headerReference footerReference footnotePr endnotePr type pgSz pgMar paperSrc pgBorders "
                "lnNumType pgNumType cols formProt vAlign noEndnote titlePg textDirection bidi rtlGutter docGrid "
                "printerSettings sectPrChange",
    "CTTblPr": "tblStyle tblpPr tblOverlap bidiVisual tblStyleRowBandSize tblStyleColBandSize tblW jc "
               "tblCellSpacing tblInd tblBorders shd tblLayout tblCellMar tblLook tblPrChange",
    "CTTcPr": "cnfStyle tcW gridSpan hMerge vMerge tcBorders shd noWrap tcMar textDirection tcFitText vAlign "
              "hideMark",
    "CTTblBorders": "top left bottom right insideH insideV",
    "CTTcBorders": "top left bottom right insideH insideV tl2br tr2bl",
    "CTTblCellMar": "top left bottom right", "CTTcMar": "top left bottom right",
    "CTPBdr": "top left bottom right between bar", "CTDocument1": "background body",
    "CTStyles": "docDefaults latentStyles style", "CTDocDefaults": "rPrDefault pPrDefault",
    "CTStyle": "name aliases basedOn next link autoRedefine hidden uiPriority semiHidden unhideWhenUsed qFormat "
               "locked personal personalCompose personalReply rsid pPr rPr tblPr trPr tcPr tblStylePr",
    "CTNumbering": "numPicBullet abstractNum num numIdMacAtCleanup",
    "CTAbstractNum": "nsid multiLevelType tmpl name styleLink numStyleLink lvl",
    "CTLvl": "start numFmt lvlRestart pStyle isLgl suff lvlText lvlPicBulletId legacy lvlJc pPr rPr",
    "CTNum": "abstractNumId lvlOverride", "CTNumLvl": "startOverride lvl",
    "CTNumPr": "ilvl numId numberingChange ins", "CTSdtBlock": "sdtPr sdtEndPr sdtContent",
    "CTSdtRun": "sdtPr sdtEndPr sdtContent", "CTSdtCell": "sdtPr sdtEndPr sdtContent",
    "CTSdtPr": "rPr alias lock placeholder showingPlcHdr dataBinding temporary id tag docPartObj docPartList",
    "CTSdtDocPart": "docPartGallery docPartCategory docPartUnique",
    "CTSettings": "writeProtection view zoom removePersonalInformation removeDateAndTime "
                  "doNotDisplayPageBoundaries displayBackgroundShape printPostScriptOverText "
                  "printFractionalCharacterWidth printFormsData embedTrueTypeFonts embedSystemFonts "
                  "saveSubsetFonts saveFormsData mirrorMargins alignBordersAndEdges bordersDoNotSurroundHeader "
                  "bordersDoNotSurroundFooter gutterAtTop hideSpellingErrors hideGrammaticalErrors "
                  "activeWritingStyle proofState formsDesign attachedTemplate linkStyles stylePaneFormatFilter "
                  "stylePaneSortMethod documentType mailMerge revisionView trackRevisions doNotTrackMoves "
                  "doNotTrackFormatting documentProtection autoFormatOverride styleLockTheme styleLockQFSet "
                  "defaultTabStop autoHyphenation consecutiveHyphenLimit hyphenationZone doNotHyphenateCaps "
                  "showEnvelope summaryLength clickAndTypeStyle defaultTableStyle evenAndOddHeaders "
                  "bookFoldRevPrinting bookFoldPrinting bookFoldPrintingSheets drawingGridHorizontalSpacing "
                  "drawingGridVerticalSpacing displayHorizontalDrawingGridEvery displayVerticalDrawingGridEvery "
                  "doNotUseMarginsForDrawingGridOrigin drawingGridHorizontalOrigin drawingGridVerticalOrigin "
                  "doNotShadeFormData noPunctuationKerning characterSpacingControl printTwoOnOne "
                  "strictFirstAndLastChars noLineBreaksAfter noLineBreaksBefore savePreviewPicture "
                  "doNotValidateAgainstSchema saveInvalidXml ignoreMixedContent alwaysShowPlaceholderText "
                  "doNotDemarcateInvalidXml saveXmlDataOnly useXSLTWhenSaving saveThroughXslt showXMLTags "
                  "alwaysMergeEmptyNamespace updateFields hdrShapeDefaults footnotePr endnotePr compat docVars "
                  "rsids mathPr uiCompat97To2003 attachedSchema themeFontLang clrSchemeMapping "
                  "doNotIncludeSubdocsInStats doNotAutoCompressPictures forceUpgrade captions "
                  "readModeInkLockDown smartTagType schemaLibrary shapeDefaults doNotEmbedSmartTags "
                  "decimalSymbol listSeparator",
    "CTInline": "extent effectExtent docPr cNvGraphicFramePr graphic",
    "CTAnchor": "simplePos positionH positionV extent effectExtent wrapNone wrapSquare wrapTight wrapThrough "
                "wrapTopAndBottom docPr cNvGraphicFramePr graphic",
    "CTPicture": "nvPicPr blipFill spPr", "CTPictureNonVisual": "cNvPr cNvPicPr",
    "CTBlipFillProperties": "blip srcRect tile stretch", "CTShapeProperties": "xfrm custGeom prstGeom noFill "
    "solidFill ln", "CTTransform2D": "off ext", "CTPresetGeometry2D": "avLst",
    "CTNonVisualPictureProperties": "picLocks", "CTStretchInfoProperties": "fillRect",
    "CTGraphicalObject": "graphicData", "CTTabs": "tab", "CTLatentStyles": "lsdException",
    "CTProperties": "Template Manager Company Pages Words Characters PresentationFormat Lines Paragraphs Slides "
                    "Notes TotalTime HiddenSlides MMClips ScaleCrop HeadingPairs TitlesOfParts LinksUpToDate "
                    "CharactersWithSpaces SharedDoc HyperlinkBase HLinks HyperlinksChanged DigSig Application "
                    "AppVersion DocSecurity",
}
# Elements declared in another namespace than their container's.
XREF = {("CTDrawing", "inline"): "wp:inline", ("CTDrawing", "anchor"): "wp:anchor",
        ("CTInline", "graphic"): "a:graphic", ("CTAnchor", "graphic"): "a:graphic"}
XGLOBAL = {"drawingml/x2006/wordprocessingDrawing": ['<xs:element name="inline" type="wp:CT_Inline"/>',
                                                     '<xs:element name="anchor" type="wp:CT_Anchor"/>'],
           "drawingml/x2006/main": ['<xs:element name="graphic" type="a:CT_GraphicalObject"/>'],
           "drawingml/x2006/picture": ['<xs:element name="pic" type="pic:CT_Picture"/>']}
RATTR = {("CTHdrFtrRef", "Id"), ("CTHyperlink", "Id"), ("CTRel", "Id"), ("CTBlip", "Embed"), ("CTBlip", "Link"),
         ("CTDrawing", "Id")}
DOC_ELEMENTS = {"DocumentDocument": "document", "StylesDocument": "styles", "HdrDocument": "hdr",
                "FtrDocument": "ftr", "FootnotesDocument": "footnotes", "EndnotesDocument": "endnotes",
                "NumberingDocument": "numbering", "SettingsDocument": "settings", "CommentsDocument": "comments",
                "PropertiesDocument": "Properties"}
DOC_TYPES = {"document": "CTDocument1", "styles": "CTStyles", "hdr": "CTHdrFtr", "ftr": "CTHdrFtr",
             "footnotes": "CTFootnotes", "endnotes": "CTEndnotes", "numbering": "CTNumbering",
             "settings": "CTSettings", "comments": "CTComments", "Properties": "CTProperties"}
BASE_METHODS = {"StringValue", "DomNode", "ObjectValue", "EnumValue", "BigIntegerValue", "IntValue", "LongValue",
                "BooleanValue", "Nil"}


def constant_pool_refs():
    """Class, method and field references to schema classes from POI's XWPF and part classes."""
    with zipfile.ZipFile(POI_OOXML) as z:
        names = [n[:-6].replace("/", ".") for n in z.namelist()
                 if n.endswith(".class") and (n.startswith("org/apache/poi/xwpf/") or n.startswith("org/apache/poi/ooxml/"))]
    out = subprocess.run(["javap", "-v", "-cp", POI_OOXML] + names, capture_output=True, text=True).stdout
    refs = set()
    for m in re.finditer(r"= (Class|Methodref|InterfaceMethodref|Fieldref) .*// +\"?(org/openxmlformats/\S+)", out):
        refs.add((m.group(1), m.group(2).strip('"')))
    return refs


def poi_enum_orders():
    src = os.path.join(WORK, "PoiEnums.java")
    with open(src, "w") as f:
        f.write("import org.apache.poi.xwpf.usermodel.*;\npublic class PoiEnums { public static void main(String[] a) {\n")
        for enum in POI_ENUMS:
            f.write(f'  for ({enum} e : {enum}.values()) System.out.println("{enum} " + e.name() + " " + e.getValue());\n')
        f.write("}}\n")
    out = subprocess.run(["java", "-cp", POI_OOXML + ":" + POI, src], capture_output=True, text=True, check=True)
    orders = collections.defaultdict(list)
    for line in out.stdout.split("\n"):
        p = line.split()
        if len(p) == 3:
            orders[POI_ENUMS[p[0]]].append((int(p[2]), p[1]))
    return {k: [n for _, n in sorted(v)] for k, v in orders.items()}


types = collections.OrderedDict()  # (ns, class) -> properties
enums = collections.defaultdict(list)


def typ(ns, cls):
    return types.setdefault((ns, cls), collections.OrderedDict())


def split(path):
    ns, cls = path.replace("org/openxmlformats/schemas/", "").rsplit("/", 1)
    return ns, cls


def java_type(d):
    simple = {"J": "xs:long", "I": "xs:int", "Z": "xs:boolean", "D": "xs:double", "[B": "xs:hexBinary",
              "Ljava/math/BigInteger;": "xs:integer", "Ljava/lang/String;": "xs:string",
              "Ljava/util/Calendar;": "xs:dateTime"}
    if d in simple:
        return ("simple", simple[d])
    if d == "Ljava/lang/Object;":
        return ("union", None)
    m = re.match(r"L(org/openxmlformats/schemas/.*);$", d)
    if not m:
        return None
    ns, cls = split(m.group(1))
    if ns not in NS:
        return None
    if cls.endswith("$Enum"):
        return ("enum", (ns, cls[:-5]))
    if "$" in cls:
        return None
    return ("st" if cls.startswith("ST") else "ct", (ns, cls))


def property_of(name):
    for p in ("addNew", "insertNew", "sizeOf", "isSet", "unset", "xget", "xset", "remove", "get", "set"):
        if name.startswith(p) and len(name) > len(p) and name[len(p)].isupper():
            rest, many = name[len(p):], p in ("sizeOf", "insertNew", "remove")
            if rest.endswith("Array"):
                rest, many = rest[:-5], True
            elif rest.endswith("List") and p in ("get", "xget"):
                rest, many = rest[:-4], True
            return rest, many
    return None, None


def read_refs(refs):
    for kind, ref in sorted(refs):
        if kind == "Class":
            if ref.startswith("["):
                continue
            ns, cls = split(ref)
            if ns in NS:
                typ(ns, cls.split("$")[0])
            continue
        m = re.match(r"(.*)\.([^.:]+):(.*)$", ref)
        if not m:
            continue
        owner, name, desc = m.groups()
        ns, cls = split(owner)
        if ns not in NS:
            continue
        if kind == "Fieldref":
            if desc.endswith("$Enum;") and not cls.endswith("$Enum") and name not in enums[(ns, cls)]:
                enums[(ns, cls)].append(name)
            typ(ns, cls.split("$")[0])
            continue
        if "$" in cls:
            typ(ns, cls.split("$")[0])
            continue
        props = typ(ns, cls)
        prop, many = property_of(name)
        if not prop or prop in BASE_METHODS:
            continue
        args, ret = re.match(r"\((.*)\)(.*)$", desc).groups()
        candidates = [ret] if ret not in ("V", "Z") or name.startswith("get") else []
        arglist = re.findall(r"\[?(?:L[^;]+;|[JIZDB])", args)
        if name.startswith(("set", "xset")) and arglist:
            candidates.append(arglist[-1])
        if name.startswith(("insertNew", "sizeOf", "isSet", "unset", "remove")):
            candidates = [c for c in candidates if c not in ("I", "Z")]
        info = props.setdefault(prop, {"many": False, "type": None, "xtype": None})
        info["many"] |= many
        for c in candidates:
            if c.startswith("[L"):
                c, info["many"] = c[1:], True
            t = java_type(c)
            if not t:
                continue
            if t[0] == "st" and name.startswith("x"):
                info["xtype"] = t[1]
            if t[0] in ("ct", "enum", "simple") and not info["type"]:
                info["type"] = t
            if t[0] in ("st", "union") and not info["type"]:
                info["type"] = t
            if t[0] in ("st", "ct", "enum"):
                typ(*t[1])


def read_extras():
    for line in EXTRAS.strip().split("\n"):
        cls, prop, many, kind, target = line.split()
        info = typ(WNS, cls).setdefault(prop, {"many": False, "type": None, "xtype": None})
        info["many"] |= many == "*"
        if kind in ("ct", "enum"):
            target = (WNS, target)
            typ(*target)
        info["type"] = (kind, target)
    for cls in ("STU", "STHexColor"):
        typ(WNS, cls)


def camel(const):
    if re.fullmatch(r"X_\d+", const):
        return const[2:]
    parts = const.lower().split("_")
    return parts[0] + "".join(p[:1].upper() + p[1:] for p in parts[1:])


def tname(cls):
    return cls[:2] + "_" + cls[2:]


def lower_first(s):
    return s[:1].lower() + s[1:]


def emit(orders):
    # A property of a union type without a named one is a colour (ST_HexColor) or any value.
    for props in types.values():
        for prop, info in props.items():
            if info["type"] and info["type"][0] == "union" and not info["xtype"]:
                info["xtype"] = (WNS, "STHexColor") if prop in ("Color", "Fill") else (WNS, "STU")
    out = collections.defaultdict(list)
    for (ns, cls), props in types.items():
        px = NS[ns][0]

        def ref(t):
            return NS[t[0]][0] + ":" + tname(t[1])

        if cls in DOC_ELEMENTS:
            el = DOC_ELEMENTS[cls]
            out[ns].append(f'<xs:element name="{el}" type="{px}:{tname(DOC_TYPES[el])}"/>')
            continue
        if cls == "STHexColor":
            out[ns].append(f'<xs:simpleType name="ST_HexColor"><xs:union memberTypes="{px}:ST_HexColorAuto '
                           f'{px}:ST_HexColorRGB"/></xs:simpleType>')
            continue
        if cls == "STHexColorRGB":
            out[ns].append('<xs:simpleType name="ST_HexColorRGB"><xs:restriction base="xs:hexBinary">'
                           '<xs:length value="3"/></xs:restriction></xs:simpleType>')
            continue
        if cls == "STU":
            out[ns].append('<xs:simpleType name="ST_U"><xs:union memberTypes="xs:integer xs:string"/></xs:simpleType>')
            continue
        if cls.startswith("ST"):
            values = list(orders.get(cls, KNOWN.get(cls, "").split()))
            if cls == "STUnderline" and "NONE" not in values:
                values.append("NONE")
            values += [v for v in enums.get((ns, cls), []) if v not in values]
            body = "".join(f'<xs:enumeration value="{camel(v)}"/>' for v in values)
            out[ns].append(f'<xs:simpleType name="{tname(cls)}"><xs:restriction base="xs:string">{body}'
                           '</xs:restriction></xs:simpleType>')
            continue
        if not cls.startswith("CT"):
            continue
        elems, attrs = [], []
        for prop, info in props.items():
            t = info["type"]
            if t is None:
                continue
            if t[0] == "ct" or ns.startswith("officeDocument"):
                name = prop if ns.startswith("officeDocument") else lower_first(prop)
                elems.append((name, ref(t[1]) if t[0] in ("ct", "enum", "st") else t[1] if t[0] == "simple"
                              else "xs:string", info["many"]))
            elif (cls, prop) in RATTR:
                attrs.append(f'<xs:attribute ref="r:{lower_first(prop)}"/>')
            elif cls == "CTText" and prop == "Space":
                continue
            else:
                a = ref(t[1]) if t[0] in ("enum", "st") else ref(info["xtype"]) if t[0] == "union" else t[1]
                attrs.append(f'<xs:attribute name="{lower_first(prop)}" type="{a}"/>')
        if cls == "CTText":
            out[ns].append('<xs:complexType name="CT_Text"><xs:simpleContent><xs:extension base="xs:string">'
                           '<xs:attribute ref="xml:space"/></xs:extension></xs:simpleContent></xs:complexType>')
            continue
        order = ORDER.get(cls, "").split()

        def key(e):
            return (order.index(e[0]) if e[0] in order else len(order), e[0])

        def element(e, in_choice=False):
            name, t, many = e
            if in_choice:
                return f'<xs:element ref="{XREF[(cls, name)]}"/>' if (cls, name) in XREF else \
                    f'<xs:element name="{name}" type="{t}"/>'
            occurs = ' minOccurs="0"' + (' maxOccurs="unbounded"' if many else "")
            if (cls, name) in XREF:
                return f'<xs:element ref="{XREF[(cls, name)]}"{occurs}/>'
            return f'<xs:element name="{name}" type="{t}"{occurs}/>'

        def choice(items):
            return ('<xs:choice minOccurs="0" maxOccurs="unbounded">' +
                    "".join(element(e, True) for e in items) + "</xs:choice>") if items else ""

        if cls == "CTGraphicalObjectData":
            body = '<xs:any minOccurs="0" maxOccurs="unbounded" processContents="lax"/>'
        elif cls in CHOICE:
            pre = sorted([e for e in elems if e[0] in PRE.get(cls, [])], key=lambda e: PRE[cls].index(e[0]))
            post = [e for e in elems if e[0] in POST.get(cls, [])]
            mid = sorted(e for e in elems if e not in pre and e not in post)
            body = "".join(map(element, pre)) + choice(mid) + "".join(map(element, post))
        elif cls == "CTSectPr":
            refs = [e for e in elems if e[0] in ("headerReference", "footerReference")]
            body = choice(refs) + "".join(element(e) for e in sorted((e for e in elems if e not in refs), key=key))
        else:
            body = "".join(element(e) for e in sorted(elems, key=key))
        seq = f"<xs:sequence>{body}</xs:sequence>" if body else ""
        out[ns].append(f'<xs:complexType name="{tname(cls)}">{seq}{"".join(attrs)}</xs:complexType>')

    decls = " ".join(f'xmlns:{p}="{u}"' for p, u, _ in NS.values())
    files = []
    for ns, (px, uri, qualified) in NS.items():
        imports = "".join(f'<xs:import namespace="{u}" schemaLocation="{p}.xsd"/>'
                          for k, (p, u, _) in NS.items() if k != ns)
        imports += (f'<xs:import namespace="{R}" schemaLocation="r.xsd"/>'
                    '<xs:import namespace="http://www.w3.org/XML/1998/namespace"/>')
        form = ' attributeFormDefault="qualified"' if qualified else ""
        path = os.path.join(WORK, "xsd", px + ".xsd")
        with open(path, "w") as f:
            f.write(f'<?xml version="1.0"?>\n<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" {decls} '
                    f'xmlns:r="{R}" xmlns:xml="http://www.w3.org/XML/1998/namespace" targetNamespace="{uri}" '
                    f'elementFormDefault="qualified"{form}>\n{imports}\n')
            f.write("\n".join(out[ns] + XGLOBAL.get(ns, [])) + "\n</xs:schema>\n")
        files.append(path)
    path = os.path.join(WORK, "xsd", "r.xsd")
    with open(path, "w") as f:
        f.write(f'<?xml version="1.0"?>\n<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="{R}">'
                '<xs:attribute name="id" type="xs:string"/><xs:attribute name="embed" type="xs:string"/>'
                '<xs:attribute name="link" type="xs:string"/></xs:schema>\n')
    files.append(path)
    # xml:space compiles into the package POI's code names (XMLBeans' own copy of that schema).
    path = os.path.join(WORK, "xsd", "xml.xsdconfig")
    with open(path, "w") as f:
        f.write('<xb:config xmlns:xb="http://xml.apache.org/xmlbeans/2004/02/xbean/config"><xb:namespace '
                'uri="http://www.w3.org/XML/1998/namespace"><xb:package>org.apache.xmlbeans.impl.xb.xmlschema'
                '</xb:package></xb:namespace></xb:config>\n')
    files.append(path)
    return files


read_refs(constant_pool_refs())
read_extras()
files = emit(poi_enum_orders())
subprocess.run(["scomp", "-out", OUT_JAR, "-nopvr", "-noupa", "-src", os.path.join(WORK, "src")] + files,
               check=True, stdout=subprocess.DEVNULL)
print(OUT_JAR)
