// Writes a dozen DOCX files with Apache POI's XWPF model for scripts/other_producers_fidelity.sh, the way
// server code usually does: runs with fonts, sizes, colours and emphasis; alignment, spacing, indents and
// page breaks; tables from createTable(rows, cols) with POI's own defaults, cell text, merges made on the
// cell XML, widths, shading and borders; headers and footers from XWPFHeaderFooterPolicy with page-number
// fields; bullets and decimal lists from abstractNum XML; inline pictures; hyperlinks; footnotes; the
// table of contents of createTOC(); sections with a landscape one; styles made in code, and a template's
// styles filled with content. Usage: java -cp POI_JARS other_producers_poi.java OUTDIR
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.math.BigInteger;
import javax.imageio.ImageIO;
import org.apache.poi.util.Units;
import org.apache.poi.wp.usermodel.HeaderFooterType;
import org.apache.poi.xwpf.model.XWPFHeaderFooterPolicy;
import org.apache.poi.xwpf.usermodel.*;
import org.openxmlformats.schemas.wordprocessingml.x2006.main.*;

public class other_producers_poi {
    static final String W = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    static final String[] WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
            + "incididunt ut labore et dolore magna aliqua").split(" ");
    static File out;

    static String text(int n, int seed) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < n; i++) {
            if (i > 0) b.append(' ');
            b.append(WORDS[(seed + i * 7) % WORDS.length]);
        }
        return Character.toUpperCase(b.charAt(0)) + b.substring(1) + ".";
    }

    static void save(XWPFDocument doc, String name) throws Exception {
        try (OutputStream o = new FileOutputStream(new File(out, name + ".docx"))) {
            doc.write(o);
        }
        doc.close();
    }

    static XWPFParagraph para(XWPFDocument doc, String s) {
        XWPFParagraph p = doc.createParagraph();
        p.createRun().setText(s);
        return p;
    }

    static XWPFParagraph heading(XWPFDocument doc, String s, int size) {
        XWPFParagraph p = doc.createParagraph();
        p.setSpacingBefore(240);
        p.setSpacingAfter(120);
        XWPFRun r = p.createRun();
        r.setText(s);
        r.setBold(true);
        r.setFontSize(size);
        r.setFontFamily("Arial");
        return p;
    }

    static byte[] png(int w, int h, Color c) throws Exception {
        BufferedImage img = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = img.createGraphics();
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, w, h);
        g.setColor(c);
        g.fillOval(w / 8, h / 8, w * 3 / 4, h * 3 / 4);
        g.setColor(Color.DARK_GRAY);
        g.drawRect(0, 0, w - 1, h - 1);
        g.dispose();
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        ImageIO.write(img, "png", b);
        return b.toByteArray();
    }

    // A field as most code writes it: begin, instruction, separate, a placeholder result, end.
    static void field(XWPFParagraph p, String instr, String result) {
        p.createRun().getCTR().addNewFldChar().setFldCharType(STFldCharType.BEGIN);
        CTText t = p.createRun().getCTR().addNewInstrText();
        t.setStringValue(" " + instr + " ");
        p.createRun().getCTR().addNewFldChar().setFldCharType(STFldCharType.SEPARATE);
        p.createRun().setText(result);
        p.createRun().getCTR().addNewFldChar().setFldCharType(STFldCharType.END);
    }

    static void gridSpan(XWPFTableCell c, int n) {
        CTTcPr pr = c.getCTTc().isSetTcPr() ? c.getCTTc().getTcPr() : c.getCTTc().addNewTcPr();
        pr.addNewGridSpan().setVal(BigInteger.valueOf(n));
    }

    static void vMerge(XWPFTableCell c, boolean restart) {
        CTTcPr pr = c.getCTTc().isSetTcPr() ? c.getCTTc().getTcPr() : c.getCTTc().addNewTcPr();
        pr.addNewVMerge().setVal(restart ? STMerge.RESTART : STMerge.CONTINUE);
    }

    static void cellWidth(XWPFTableCell c, int twips) {
        CTTcPr pr = c.getCTTc().isSetTcPr() ? c.getCTTc().getTcPr() : c.getCTTc().addNewTcPr();
        CTTblWidth w = pr.addNewTcW();
        w.setW(BigInteger.valueOf(twips));
        w.setType(STTblWidth.DXA);
    }

    // Numbering as the usual recipe makes it: the abstractNum element parsed as a CTNumbering fragment,
    // its first abstractNum added, and a num pointing at it.
    static BigInteger numbering(XWPFDocument doc, int id, boolean bullets) throws Exception {
        StringBuilder x = new StringBuilder("<w:abstractNum " + W + " w:abstractNumId=\"" + id + "\">");
        x.append("<w:multiLevelType w:val=\"hybridMultilevel\"/>");
        String[] bullet = {"\u2022", "o", "\u25aa"};
        String[] fmt = {"decimal", "lowerLetter", "lowerRoman"};
        for (int l = 0; l < 3; l++) {
            x.append("<w:lvl w:ilvl=\"" + l + "\"><w:start w:val=\"1\"/>");
            if (bullets) {
                x.append("<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"" + bullet[l] + "\"/>");
            } else {
                x.append("<w:numFmt w:val=\"" + fmt[l] + "\"/><w:lvlText w:val=\"%" + (l + 1) + ".\"/>");
            }
            x.append("<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" + (720 * (l + 1)) + "\" w:hanging=\"360\"/></w:pPr>");
            if (bullets && l != 1) {
                x.append("<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" w:hint=\"default\"/></w:rPr>");
            } else if (bullets) {
                x.append("<w:rPr><w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\" w:cs=\"Courier New\" w:hint=\"default\"/></w:rPr>");
            }
            x.append("</w:lvl>");
        }
        x.append("</w:abstractNum>");
        CTNumbering ct = CTNumbering.Factory.parse(x.toString());
        XWPFNumbering n = doc.createNumbering();
        BigInteger abs = n.addAbstractNum(new XWPFAbstractNum(ct.getAbstractNumArray(0)));
        return n.addNum(abs);
    }

    static XWPFParagraph item(XWPFDocument doc, BigInteger num, int level, String s) {
        XWPFParagraph p = doc.createParagraph();
        p.setNumID(num);
        p.getCTP().getPPr().getNumPr().addNewIlvl().setVal(BigInteger.valueOf(level));
        p.createRun().setText(s);
        return p;
    }

    static void hyperlink(XWPFParagraph p, String url, String label) {
        String id = p.getDocument().getPackagePart().addExternalRelationship(url,
                XWPFRelation.HYPERLINK.getRelation()).getId();
        CTHyperlink link = p.getCTP().addNewHyperlink();
        link.setId(id);
        CTR r = link.addNewR();
        CTRPr pr = r.addNewRPr();
        pr.addNewColor().setVal("0563C1");
        pr.addNewU().setVal(STUnderline.SINGLE);
        r.addNewT().setStringValue(label);
    }

    static XWPFStyle paragraphStyle(String id, String name, int size, boolean bold, String color, int before, int after,
            int outline) {
        CTStyle st = CTStyle.Factory.newInstance();
        st.setType(STStyleType.PARAGRAPH);
        st.setStyleId(id);
        st.addNewName().setVal(name);
        st.addNewBasedOn().setVal("Normal");
        st.addNewNext().setVal("Normal");
        st.addNewQFormat();
        CTPPr ppr = st.addNewPPr();
        ppr.addNewKeepNext();
        CTSpacing sp = ppr.addNewSpacing();
        sp.setBefore(BigInteger.valueOf(before));
        sp.setAfter(BigInteger.valueOf(after));
        if (outline >= 0) ppr.addNewOutlineLvl().setVal(BigInteger.valueOf(outline));
        CTRPr rpr = st.addNewRPr();
        CTFonts f = rpr.addNewRFonts();
        f.setAscii("Arial");
        f.setHAnsi("Arial");
        if (bold) rpr.addNewB();
        rpr.addNewColor().setVal(color);
        rpr.addNewSz().setVal(BigInteger.valueOf(size * 2));
        return new XWPFStyle(st);
    }

    // 1. A letter: direct formatting on runs and paragraphs, no styles part at all (POI writes none).
    static void letter() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        XWPFParagraph p = doc.createParagraph();
        p.setAlignment(ParagraphAlignment.RIGHT);
        XWPFRun r = p.createRun();
        r.setText("ACME Widgets Ltd.");
        r.setBold(true);
        r.setFontSize(16);
        r.setColor("1F4E79");
        r.addBreak();
        r = p.createRun();
        r.setText("12 Industrial Road, Springfield");
        r.setItalic(true);
        r.setFontSize(9);
        p = doc.createParagraph();
        p.setBorderBottom(Borders.SINGLE);
        p.setSpacingAfter(360);
        para(doc, "Dear customer,").setSpacingAfter(200);
        for (int i = 0; i < 6; i++) {
            p = doc.createParagraph();
            p.setAlignment(i % 2 == 0 ? ParagraphAlignment.BOTH : ParagraphAlignment.LEFT);
            p.setFirstLineIndent(i == 2 ? 0 : 567);
            p.setIndentationLeft(i == 3 ? 1134 : 0);
            p.setIndentationRight(i == 3 ? 1134 : 0);
            p.setSpacingAfter(120);
            p.setSpacingBetween(i == 4 ? 1.5 : 1.15, LineSpacingRule.AUTO);
            r = p.createRun();
            r.setFontFamily(i == 3 ? "Courier New" : "Times New Roman");
            r.setFontSize(i == 3 ? 10 : 12);
            r.setText(text(50 + i * 9, i));
            r = p.createRun();
            r.setText(" Important: ");
            r.setBold(true);
            r.setUnderline(i == 1 ? UnderlinePatterns.DOUBLE : UnderlinePatterns.SINGLE);
            r.setColor("C00000");
            r = p.createRun();
            r.setText(text(20, i + 3));
            r.setItalic(true);
            r.setTextHighlightColor(i == 5 ? "yellow" : "none");
        }
        p = doc.createParagraph();
        p.setSpacingBetween(24, LineSpacingRule.EXACT);
        p.createRun().setText("Exactly spaced lines: " + text(60, 4));
        p = doc.createParagraph();
        r = p.createRun();
        r.setText("Tabbed:");
        r.addTab();
        r.setText("one");
        r.addTab();
        r.setText("two");
        r = doc.createParagraph().createRun();
        r.setText("Next page follows.");
        r.addBreak(BreakType.PAGE);
        r.setText("Second page, same paragraph after the break.");
        p = doc.createParagraph();
        p.setPageBreak(true);
        p.setAlignment(ParagraphAlignment.CENTER);
        r = p.createRun();
        r.setText("Third page: page break before, centred, small caps, strike, superscript");
        r.setSmallCaps(true);
        r = p.createRun();
        r.setText("2");
        r.setSubscript(VerticalAlign.SUPERSCRIPT);
        r = p.createRun();
        r.setText(" struck");
        r.setStrikeThrough(true);
        para(doc, "Yours faithfully,").setSpacingBefore(480);
        save(doc, "poi_letter");
    }

    // 2. Tables as createTable(rows, cols) leaves them: width 0 auto, single borders without sizes, no grid.
    static void tableBasic() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        heading(doc, "Quarterly figures", 16);
        XWPFTable t = doc.createTable(5, 4);
        String[] head = {"Region", "Q1", "Q2", "Q3"};
        for (int c = 0; c < 4; c++) {
            XWPFParagraph p = t.getRow(0).getCell(c).getParagraphs().get(0);
            XWPFRun r = p.createRun();
            r.setText(head[c]);
            r.setBold(true);
        }
        for (int row = 1; row < 5; row++) {
            t.getRow(row).getCell(0).setText("Region " + row);
            for (int c = 1; c < 4; c++) {
                t.getRow(row).getCell(c).setText(String.format("%,d", row * 1234 + c * 77));
            }
        }
        para(doc, "A table grown row by row with createRow():");
        XWPFTable g = doc.createTable();
        g.getRow(0).getCell(0).setText("Name");
        g.getRow(0).addNewTableCell().setText("Description");
        for (int i = 0; i < 12; i++) {
            XWPFTableRow row = g.createRow();
            row.getCell(0).setText("Item " + (i + 1));
            row.getCell(1).setText(text(8 + i % 5 * 6, i));
        }
        para(doc, "A table given a width in twips, and one in percent:");
        XWPFTable w = doc.createTable(3, 3);
        w.setWidth(9000);
        for (int i = 0; i < 3; i++) {
            for (int c = 0; c < 3; c++) w.getRow(i).getCell(c).setText("r" + i + "c" + c);
        }
        para(doc, "");
        XWPFTable pc = doc.createTable(2, 2);
        pc.setWidth("100%");
        pc.getRow(0).getCell(0).setText(text(30, 1));
        pc.getRow(0).getCell(1).setText("short");
        pc.getRow(1).getCell(0).setText("short");
        pc.getRow(1).getCell(1).setText(text(24, 2));
        para(doc, "After the tables.");
        save(doc, "poi_table_basic");
    }

    // 3. Merges, widths, shading, borders, alignment, margins, heights and a header row over pages.
    static void tableRich() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        heading(doc, "Schedule", 18);
        XWPFTable t = doc.createTable(6, 4);
        t.setInsideHBorder(XWPFTable.XWPFBorderType.DOTTED, 4, 0, "808080");
        t.setInsideVBorder(XWPFTable.XWPFBorderType.SINGLE, 4, 0, "808080");
        t.setTopBorder(XWPFTable.XWPFBorderType.THICK, 12, 0, "000000");
        t.setBottomBorder(XWPFTable.XWPFBorderType.DOUBLE, 6, 0, "000000");
        t.setLeftBorder(XWPFTable.XWPFBorderType.NONE, 0, 0, "auto");
        t.setRightBorder(XWPFTable.XWPFBorderType.NONE, 0, 0, "auto");
        t.setCellMargins(60, 100, 60, 100);
        int[] widths = {2000, 3000, 2000, 2000};
        for (int row = 0; row < 6; row++) {
            for (int c = 0; c < 4; c++) {
                XWPFTableCell cell = t.getRow(row).getCell(c);
                cellWidth(cell, widths[c]);
                if (row == 0) {
                    XWPFRun r = cell.getParagraphs().get(0).createRun();
                    r.setText("Head " + c);
                    r.setColor("FFFFFF");
                    r.setBold(true);
                    cell.setColor("1F4E79");
                } else {
                    cell.setText("Cell " + row + "." + c);
                    if (row % 2 == 0) cell.setColor("DEEAF6");
                }
                cell.setVerticalAlignment(XWPFTableCell.XWPFVertAlign.CENTER);
            }
        }
        t.getRow(1).setHeight(720);
        gridSpan(t.getRow(2).getCell(1), 2);
        t.getRow(2).getCell(1).setText(" (spans two columns)");
        t.getRow(2).removeCell(2);
        vMerge(t.getRow(3).getCell(0), true);
        vMerge(t.getRow(4).getCell(0), false);
        vMerge(t.getRow(5).getCell(0), false);
        t.getRow(3).getCell(0).getParagraphs().get(0).setAlignment(ParagraphAlignment.CENTER);
        para(doc, "A long table whose first row repeats on each page:");
        XWPFTable l = doc.createTable(60, 3);
        l.getRow(0).setRepeatHeader(true);
        for (int row = 0; row < 60; row++) {
            for (int c = 0; c < 3; c++) {
                l.getRow(row).getCell(c).setText(row == 0 ? "Column " + (c + 1) : (c == 2 ? text(4 + row % 7, row) : "" + row * (c + 1)));
            }
            l.getRow(row).setCantSplitRow(true);
        }
        l.getRow(0).getCell(0).setColor("D9D9D9");
        l.getRow(0).getCell(1).setColor("D9D9D9");
        l.getRow(0).getCell(2).setColor("D9D9D9");
        para(doc, "A nested table:");
        XWPFTable n = doc.createTable(2, 2);
        XWPFTableCell host = n.getRow(0).getCell(1);
        host.setText("Outer cell with a table inside:");
        XWPFTable inner = host.insertNewTbl(host.getParagraphArray(0).getCTP().newCursor());
        inner.getCTTbl().addNewTblPr().addNewTblW().setW(BigInteger.ZERO);
        XWPFTableRow ir = inner.createRow();
        ir.createCell().setText("inner a");
        ir.createCell().setText("inner b");
        n.getRow(0).getCell(0).setText("left");
        n.getRow(1).getCell(0).setText("bottom left");
        n.getRow(1).getCell(1).setText("bottom right");
        save(doc, "poi_table_rich");
    }

    // 4. Headers and footers from the policy, page X of Y in simple and complex fields, a first-page header.
    static void headerFooter() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        CTSectPr sect = doc.getDocument().getBody().addNewSectPr();
        XWPFHeaderFooterPolicy policy = new XWPFHeaderFooterPolicy(doc, sect);
        CTP hp = CTP.Factory.newInstance();
        CTR hr = hp.addNewR();
        hr.addNewT().setStringValue("Company confidential - running header");
        XWPFParagraph[] hps = {new XWPFParagraph(hp, doc)};
        hps[0].setAlignment(ParagraphAlignment.RIGHT);
        policy.createHeader(XWPFHeaderFooterPolicy.DEFAULT, hps);
        XWPFFooter footer = policy.createFooter(XWPFHeaderFooterPolicy.DEFAULT);
        XWPFParagraph fp = footer.getParagraphArray(0);
        if (fp == null) fp = footer.createParagraph();
        fp.setAlignment(ParagraphAlignment.CENTER);
        fp.createRun().setText("Page ");
        fp.getCTP().addNewFldSimple().setInstr("PAGE \\* MERGEFORMAT");
        fp.createRun().setText(" of ");
        fp.getCTP().addNewFldSimple().setInstr("NUMPAGES \\* MERGEFORMAT");
        XWPFHeader first = policy.createHeader(XWPFHeaderFooterPolicy.FIRST);
        XWPFParagraph f1 = first.getParagraphArray(0);
        if (f1 == null) f1 = first.createParagraph();
        XWPFRun r = f1.createRun();
        r.setText("First page header");
        r.setBold(true);
        r.setFontSize(20);
        sect.addNewTitlePg();
        heading(doc, "A report with running headers", 20);
        for (int i = 0; i < 30; i++) {
            XWPFParagraph p = para(doc, text(40 + i % 4 * 15, i));
            p.setSpacingAfter(160);
        }
        XWPFParagraph p = doc.createParagraph();
        p.createRun().setText("This page is ");
        field(p, "PAGE", "1");
        p.createRun().setText(".");
        save(doc, "poi_header_footer");
    }

    // 5. Bullets and decimal lists from abstractNum XML, with levels, and a list restarted by a new num.
    static void lists() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        BigInteger bullets = numbering(doc, 0, true);
        BigInteger decimal = numbering(doc, 1, false);
        heading(doc, "Shopping list", 16);
        for (int i = 0; i < 5; i++) {
            item(doc, bullets, 0, "Item " + (i + 1) + ": " + text(6 + i * 5, i));
            if (i == 2) {
                item(doc, bullets, 1, "Sub item a");
                item(doc, bullets, 2, "Sub sub item");
                item(doc, bullets, 1, "Sub item b");
            }
        }
        heading(doc, "Procedure", 16);
        for (int i = 0; i < 6; i++) {
            item(doc, decimal, i % 3 == 2 ? 1 : 0, text(10 + i * 6, i + 2));
        }
        para(doc, "A paragraph between the lists.");
        BigInteger again = doc.getNumbering().addNum(doc.getNumbering().getAbstractNum(BigInteger.ONE).getAbstractNum().getAbstractNumId());
        for (int i = 0; i < 3; i++) {
            item(doc, again, 0, "Restarted " + (i + 1));
        }
        save(doc, "poi_lists");
    }

    // 6. Inline pictures: alone in centred paragraphs, in text, in a table cell.
    static void pictures() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        heading(doc, "Pictures", 16);
        XWPFParagraph p = doc.createParagraph();
        p.setAlignment(ParagraphAlignment.CENTER);
        p.createRun().addPicture(new ByteArrayInputStream(png(400, 300, Color.BLUE)), XWPFDocument.PICTURE_TYPE_PNG,
                "blue.png", Units.toEMU(300), Units.toEMU(225));
        p = doc.createParagraph();
        p.setAlignment(ParagraphAlignment.CENTER);
        XWPFRun cap = p.createRun();
        cap.setText("Figure 1: a picture 300 by 225 points.");
        cap.setItalic(true);
        p = doc.createParagraph();
        p.createRun().setText("Text with a small picture ");
        p.createRun().addPicture(new ByteArrayInputStream(png(64, 64, Color.RED)), XWPFDocument.PICTURE_TYPE_PNG,
                "red.png", Units.toEMU(24), Units.toEMU(24));
        p.createRun().setText(" in the middle of a line that goes on to wrap. " + text(30, 1));
        XWPFTable t = doc.createTable(1, 2);
        XWPFParagraph cp = t.getRow(0).getCell(0).getParagraphs().get(0);
        cp.createRun().addPicture(new ByteArrayInputStream(png(200, 200, Color.GREEN)), XWPFDocument.PICTURE_TYPE_PNG,
                "green.png", Units.toEMU(120), Units.toEMU(120));
        t.getRow(0).getCell(1).setText(text(40, 3));
        p = doc.createParagraph();
        p.createRun().addPicture(new ByteArrayInputStream(png(800, 500, Color.ORANGE)), XWPFDocument.PICTURE_TYPE_PNG,
                "wide.png", Units.toEMU(450), Units.toEMU(281));
        para(doc, "After the wide picture.");
        save(doc, "poi_pictures");
    }

    // 7. External hyperlinks written on the paragraph XML with a relationship, as POI 4 needs.
    static void hyperlinks() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        heading(doc, "Links", 16);
        for (int i = 0; i < 8; i++) {
            XWPFParagraph p = doc.createParagraph();
            p.createRun().setText(text(10 + i * 3, i) + " See ");
            hyperlink(p, "https://example.com/page" + i, "the page number " + i);
            p.createRun().setText(" for more. " + text(8, i + 1));
        }
        save(doc, "poi_hyperlinks");
    }

    // 8. Footnotes from createFootnote(), referenced from the text.
    static void footnotes() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        heading(doc, "Notes", 16);
        for (int i = 0; i < 6; i++) {
            XWPFParagraph p = doc.createParagraph();
            p.createRun().setText(text(30 + i * 5, i));
            XWPFFootnote fn = doc.createFootnote();
            XWPFParagraph fp = fn.createParagraph();
            fp.createRun().setText("Footnote " + (i + 1) + ": " + text(8 + i * 3, i + 5));
            p.addFootnoteReference(fn);
            p.createRun().setText(" " + text(12, i + 2));
        }
        save(doc, "poi_footnotes");
    }

    // 9. Styles made in code, headings using them, and createTOC() after them.
    static void toc() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        XWPFStyles styles = doc.createStyles();
        styles.addStyle(paragraphStyle("Heading1", "heading 1", 16, true, "2F5496", 480, 120, 0));
        styles.addStyle(paragraphStyle("Heading2", "heading 2", 13, true, "2F5496", 240, 60, 1));
        XWPFParagraph title = doc.createParagraph();
        title.setAlignment(ParagraphAlignment.CENTER);
        XWPFRun tr = title.createRun();
        tr.setText("Handbook");
        tr.setFontSize(26);
        for (int h = 1; h <= 4; h++) {
            XWPFParagraph p = doc.createParagraph();
            p.setStyle("Heading1");
            p.createRun().setText("Chapter " + h);
            for (int s = 1; s <= 2; s++) {
                XWPFParagraph q = doc.createParagraph();
                q.setStyle("Heading2");
                q.createRun().setText("Section " + h + "." + s);
                for (int k = 0; k < 3; k++) para(doc, text(40 + k * 10, h * 3 + s + k));
            }
        }
        doc.createTOC();
        save(doc, "poi_toc");
    }

    // 10. Sections: portrait, landscape, two columns, each ended the way POI users write it.
    static void sections() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        heading(doc, "Portrait section", 16);
        for (int i = 0; i < 4; i++) para(doc, text(50, i));
        XWPFParagraph end1 = doc.createParagraph();
        CTSectPr s1 = end1.getCTP().addNewPPr().addNewSectPr();
        CTPageSz sz1 = s1.addNewPgSz();
        sz1.setW(BigInteger.valueOf(11906));
        sz1.setH(BigInteger.valueOf(16838));
        CTPageMar m1 = s1.addNewPgMar();
        m1.setTop(BigInteger.valueOf(1440));
        m1.setBottom(BigInteger.valueOf(1440));
        m1.setLeft(BigInteger.valueOf(1440));
        m1.setRight(BigInteger.valueOf(1440));
        heading(doc, "Landscape section", 16);
        XWPFTable t = doc.createTable(4, 8);
        for (int r = 0; r < 4; r++) {
            for (int c = 0; c < 8; c++) t.getRow(r).getCell(c).setText("R" + r + "C" + c);
        }
        for (int i = 0; i < 2; i++) para(doc, text(60, i + 4));
        XWPFParagraph end2 = doc.createParagraph();
        CTSectPr s2 = end2.getCTP().addNewPPr().addNewSectPr();
        CTPageSz sz2 = s2.addNewPgSz();
        sz2.setW(BigInteger.valueOf(16838));
        sz2.setH(BigInteger.valueOf(11906));
        sz2.setOrient(STPageOrientation.LANDSCAPE);
        CTPageMar m2 = s2.addNewPgMar();
        m2.setTop(BigInteger.valueOf(1134));
        m2.setBottom(BigInteger.valueOf(1134));
        m2.setLeft(BigInteger.valueOf(1134));
        m2.setRight(BigInteger.valueOf(1134));
        heading(doc, "Two columns", 16);
        for (int i = 0; i < 8; i++) para(doc, text(45, i + 7)).setSpacingAfter(120);
        CTSectPr body = doc.getDocument().getBody().addNewSectPr();
        CTPageSz sz3 = body.addNewPgSz();
        sz3.setW(BigInteger.valueOf(11906));
        sz3.setH(BigInteger.valueOf(16838));
        CTColumns cols = body.addNewCols();
        cols.setNum(BigInteger.valueOf(2));
        cols.setSpace(BigInteger.valueOf(720));
        body.addNewType().setVal(STSectionMark.NEXT_PAGE);
        save(doc, "poi_sections");
    }

    // 11. A template's styles part (defaults, Normal, headings, a table style) set on a new document.
    static void templateStyles() throws Exception {
        String styles = "<w:styles " + W + "><w:docDefaults><w:rPrDefault><w:rPr>"
                + "<w:rFonts w:ascii=\"Calibri\" w:eastAsia=\"Calibri\" w:hAnsi=\"Calibri\" w:cs=\"Times New Roman\"/>"
                + "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"en-GB\"/></w:rPr></w:rPrDefault>"
                + "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
                + "</w:docDefaults>"
                + "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
                + "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/><w:basedOn w:val=\"Normal\"/>"
                + "<w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
                + "<w:contextualSpacing/></w:pPr><w:rPr><w:rFonts w:ascii=\"Calibri Light\" w:hAnsi=\"Calibri Light\"/>"
                + "<w:spacing w:val=\"-10\"/><w:kern w:val=\"28\"/><w:sz w:val=\"56\"/></w:rPr></w:style>"
                + "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
                + "<w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before=\"240\" w:after=\"0\"/>"
                + "<w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Calibri Light\" w:hAnsi=\"Calibri Light\"/>"
                + "<w:color w:val=\"2E74B5\"/><w:sz w:val=\"32\"/></w:rPr></w:style>"
                + "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:basedOn w:val=\"Normal\"/>"
                + "<w:pPr><w:spacing w:before=\"200\"/><w:ind w:left=\"864\" w:right=\"864\"/><w:jc w:val=\"center\"/></w:pPr>"
                + "<w:rPr><w:i/><w:color w:val=\"404040\"/></w:rPr></w:style>"
                + "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style>"
                + "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
                + "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
                + "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
                + "</w:tblCellMar></w:tblPr></w:style>"
                + "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/><w:basedOn w:val=\"TableNormal\"/>"
                + "<w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:tblPr><w:tblBorders>"
                + "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                + "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                + "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                + "</w:tblBorders></w:tblPr></w:style></w:styles>";
        XWPFDocument doc = new XWPFDocument();
        doc.createStyles().setStyles(StylesDocument.Factory.parse(styles).getStyles());
        XWPFParagraph p = doc.createParagraph();
        p.setStyle("Title");
        p.createRun().setText("Minutes of the meeting");
        p = doc.createParagraph();
        p.setStyle("Heading1");
        p.createRun().setText("Attendees");
        for (int i = 0; i < 3; i++) para(doc, text(35 + i * 10, i));
        p = doc.createParagraph();
        p.setStyle("Quote");
        p.createRun().setText(text(30, 9));
        p = doc.createParagraph();
        p.createRun().setText("A run in the ");
        XWPFRun r = p.createRun();
        r.setText("Strong");
        r.setStyle("Strong");
        r = p.createRun();
        r.setText(" character style, then the Table Grid style on a createTable table:");
        XWPFTable t = doc.createTable(4, 3);
        t.setStyleID("TableGrid");
        t.getCTTbl().getTblPr().unsetTblBorders();
        for (int i = 0; i < 4; i++) {
            for (int c = 0; c < 3; c++) t.getRow(i).getCell(c).setText(i == 0 ? "Heading " + c : text(2 + c, i + c));
        }
        p = doc.createParagraph();
        p.setStyle("Heading1");
        p.createRun().setText("Decisions");
        for (int i = 0; i < 4; i++) para(doc, text(45, i + 4));
        save(doc, "poi_template_styles");
    }

    // 12. An invoice as billing systems write one: borderless layout table, fixed column widths, totals.
    static void invoice() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        XWPFTable top = doc.createTable(1, 2);
        top.removeBorders();
        top.setWidth(9360);
        XWPFParagraph l = top.getRow(0).getCell(0).getParagraphs().get(0);
        XWPFRun r = l.createRun();
        r.setText("INVOICE");
        r.setBold(true);
        r.setFontSize(28);
        r.setColor("2F5496");
        XWPFParagraph rt = top.getRow(0).getCell(1).getParagraphs().get(0);
        rt.setAlignment(ParagraphAlignment.RIGHT);
        r = rt.createRun();
        r.setText("Invoice no. 2024-0042");
        r.addBreak();
        r.setText("Date: 16 March 2024");
        para(doc, "");
        para(doc, "Bill to: Example Customer, 1 Main Street, Anytown");
        XWPFTable items = doc.createTable(1, 4);
        items.setWidth(9360);
        String[] head = {"Description", "Qty", "Unit price", "Amount"};
        int[] w = {4680, 1000, 1840, 1840};
        for (int c = 0; c < 4; c++) {
            XWPFTableCell cell = items.getRow(0).getCell(c);
            cellWidth(cell, w[c]);
            cell.setColor("D9E2F3");
            XWPFParagraph p = cell.getParagraphs().get(0);
            if (c > 0) p.setAlignment(ParagraphAlignment.RIGHT);
            r = p.createRun();
            r.setText(head[c]);
            r.setBold(true);
        }
        double total = 0;
        for (int i = 0; i < 9; i++) {
            XWPFTableRow row = items.createRow();
            double unit = 12.5 * (i + 1);
            int qty = 1 + i % 4;
            total += unit * qty;
            String[] vals = {"Service line " + (i + 1) + " - " + text(3 + i % 3 * 4, i), "" + qty,
                String.format("%.2f", unit), String.format("%.2f", unit * qty)};
            for (int c = 0; c < 4; c++) {
                XWPFTableCell cell = row.getCell(c);
                cellWidth(cell, w[c]);
                XWPFParagraph p = cell.getParagraphs().get(0);
                if (c > 0) p.setAlignment(ParagraphAlignment.RIGHT);
                p.createRun().setText(vals[c]);
            }
        }
        XWPFTableRow tot = items.createRow();
        gridSpan(tot.getCell(0), 3);
        tot.removeCell(2);
        tot.removeCell(1);
        XWPFParagraph tp = tot.getCell(0).getParagraphs().get(0);
        tp.setAlignment(ParagraphAlignment.RIGHT);
        r = tp.createRun();
        r.setText("Total");
        r.setBold(true);
        XWPFParagraph tv = tot.getCell(1).getParagraphs().get(0);
        tv.setAlignment(ParagraphAlignment.RIGHT);
        r = tv.createRun();
        r.setText(String.format("%.2f", total));
        r.setBold(true);
        XWPFParagraph p = para(doc, "Payment within 30 days. " + text(25, 2));
        p.setSpacingBefore(360);
        r = doc.createParagraph().createRun();
        r.setText("Thank you for your business.");
        r.setItalic(true);
        r.setFontFamily("Georgia");
        save(doc, "poi_invoice");
    }

    // 13. A mixed report: styles defaults set through the API, numbered steps, a table, a page break, footer.
    static void report() throws Exception {
        XWPFDocument doc = new XWPFDocument();
        XWPFStyles styles = doc.createStyles();
        CTFonts fonts = CTFonts.Factory.newInstance();
        fonts.setAscii("Verdana");
        fonts.setHAnsi("Verdana");
        styles.setDefaultFonts(fonts);
        styles.setSpellingLanguage("en-US");
        XWPFFooter footer = doc.createFooter(HeaderFooterType.DEFAULT);
        XWPFParagraph fp = footer.createParagraph();
        fp.setAlignment(ParagraphAlignment.RIGHT);
        fp.createRun().setText("Report - page ");
        field(fp, "PAGE", "1");
        XWPFHeader header = doc.createHeader(HeaderFooterType.DEFAULT);
        XWPFTable ht = header.createTable(1, 2);
        ht.getRow(0).getCell(0).setText("Status report");
        ht.getRow(0).getCell(1).setText("March");
        heading(doc, "1. Summary", 18);
        for (int i = 0; i < 3; i++) para(doc, text(60, i));
        BigInteger steps = numbering(doc, 0, false);
        heading(doc, "2. Steps", 18);
        for (int i = 0; i < 5; i++) item(doc, steps, 0, text(12 + i * 3, i + 1));
        heading(doc, "3. Numbers", 18);
        XWPFTable t = doc.createTable(8, 3);
        for (int row = 0; row < 8; row++) {
            for (int c = 0; c < 3; c++) t.getRow(row).getCell(c).setText(row == 0 ? "Col " + c : "" + (row * 10 + c));
        }
        XWPFParagraph br = doc.createParagraph();
        br.createRun().addBreak(BreakType.PAGE);
        heading(doc, "4. Appendix", 18);
        for (int i = 0; i < 12; i++) para(doc, text(55, i + 3)).setSpacingAfter(100);
        save(doc, "poi_report");
    }

    public static void main(String[] args) throws Exception {
        out = new File(args[0]);
        out.mkdirs();
        String[] names = {"letter", "tableBasic", "tableRich", "headerFooter", "lists", "pictures", "hyperlinks",
            "footnotes", "toc", "sections", "templateStyles", "invoice", "report"};
        int failed = 0;
        for (String n : names) {
            try {
                other_producers_poi.class.getDeclaredMethod(n).invoke(null);
            } catch (Exception e) {
                failed++;
                Throwable c = e.getCause() != null ? e.getCause() : e;
                System.err.println("poi: " + n + " was not made: " + c);
            }
        }
        if (failed > 0) System.exit(1);
    }
}
