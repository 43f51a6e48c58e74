// Writes DOCX files with three npm packages that write their own WordprocessingML, for
// scripts/other_producers_fidelity.sh, the way those packages' users write them:
//   html-to-docx: HTML with inline CSS (headings, coloured and aligned paragraphs, indents, fonts
//     and sizes, lists, tables with borders, merged cells and backgrounds, pictures as data URLs,
//     page breaks, headers and footers with page numbers);
//   officegen: paragraphs with options, lists, tables with widths and shading, pictures, page
//     breaks, headers and footers;
//   html-docx-js: html-to-docx's pages (bodies only: it writes no headers or footers) as the
//     document's one imported chunk of MIME HTML, the body holding nothing else.
// Any package may be missing: the documents of the others are still made.
// Usage: NODE_PATH=DIR/node_modules node other_producers_npm_html.js OUTDIR
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { words, png } = require("./other_producers_common.js");

const OUT = process.argv[2];
if (!OUT) {
    console.error("usage: other_producers_npm_html.js OUTDIR");
    process.exit(2);
}
fs.mkdirSync(OUT, { recursive: true });

function tryRequire(name) {
    try {
        return require(name);
    } catch (e) {
        console.error(`${name} could not be loaded (${e.message}): its documents are skipped`);
        return null;
    }
}
const HTMLtoDOCX = tryRequire("html-to-docx");
const officegen = tryRequire("officegen");
const htmlDocx = tryRequire("html-docx-js");

const PNG_A = png(240, 160, 60, 90, 200);
const PNG_B = png(120, 120, 200, 60, 40);
const dataUrl = (buf) => "data:image/png;base64," + buf.toString("base64");

// ---------------------------------------------------------------------------------------------
// html-to-docx documents: [body HTML, header HTML or null, options, footer HTML or null].
const para = (n, seed, style = "") => `<p${style ? ` style="${style}"` : ""}>${words(n, seed)}</p>`;
const rows = (n, f) => Array.from({ length: n }, (_, i) => f(i + 1)).join("");

const html = {
    letter: [
        `<p style="text-align:right">Acme Supplies Ltd<br/>12 High Street<br/>Springfield</p>
         <p>14 March 2024</p>
         <p>Ms Jane Doe<br/>Accounts Department<br/>Widget Corp</p>
         <p><strong>Re: Invoice 2024-117</strong></p>
         <p>Dear Ms Doe,</p>
         ${para(60, 1)}${para(45, 2)}${para(30, 3)}
         <p>Yours sincerely,</p><p><br/></p><p><em>John Smith</em><br/>Sales Manager</p>`,
        null, { title: "Letter" }, null,
    ],
    invoice: [
        `<h1 style="color:#1F4E79">INVOICE</h1>
         <p><b>Invoice no.</b> 2024-117 &nbsp; <b>Date</b> 14/03/2024</p>
         <table style="width:100%;border-collapse:collapse" border="1">
           <thead><tr style="background-color:#1F4E79;color:#ffffff">
             <th style="width:50px">#</th><th style="width:300px">Description</th>
             <th style="width:100px;text-align:right">Qty</th><th style="width:120px;text-align:right">Amount</th></tr></thead>
           <tbody>${rows(12, (i) => `<tr><td>${i}</td><td>Item ${i} ${words(4, i)}</td><td style="text-align:right">${i * 2}</td><td style="text-align:right">${(i * 17.25).toFixed(2)}</td></tr>`)}
           <tr><td colspan="3" style="text-align:right"><b>Total</b></td><td style="text-align:right"><b>1345.50</b></td></tr></tbody>
         </table>
         <p style="font-size:9pt;color:#666666">Payment within 30 days. ${words(20, 4)}</p>`,
        null, { title: "Invoice", font: "Arial" }, null,
    ],
    report: [
        `<h1>Annual report</h1>${para(40, 1)}
         <h2>1. Summary</h2>${para(70, 2)}
         <ul><li>${words(8, 1)}</li><li>${words(12, 2)}</li><li>${words(6, 3)}</li></ul>
         <h2>2. Findings</h2>${para(50, 3)}
         <ol><li>${words(10, 4)}</li><li>${words(14, 5)}</li><li>${words(9, 6)}</li></ol>
         <h3>2.1 Detail</h3>${para(80, 4)}
         <h2>3. Outlook</h2>${para(90, 5)}${para(60, 6)}`,
        null, { title: "Report" }, null,
    ],
    styled: [
        `<h1 style="text-align:center;color:#C00000;font-family:Georgia">Styled page</h1>
         <p style="color:#2E75B6;font-size:14pt">Blue paragraph in 14 point. ${words(20, 1)}</p>
         <p style="text-align:center">Centred. ${words(25, 2)}</p>
         <p style="text-align:right">Right aligned. ${words(15, 3)}</p>
         <p style="text-align:justify">Justified. ${words(70, 4)}</p>
         <p style="margin-left:40px">Indented by 40px. ${words(40, 5)}</p>
         <p style="text-indent:30px">First line indented. ${words(40, 6)}</p>
         <p style="font-family:'Courier New';font-size:10pt">Monospaced ten point. ${words(20, 7)}</p>
         <p style="background-color:#FFF2CC">Shaded background. ${words(20, 8)}</p>
         <p>Mixed <span style="color:red">red</span>, <span style="font-weight:bold">bold</span>,
            <span style="font-style:italic">italic</span>, <u>underlined</u>, <s>struck</s>,
            <span style="font-size:20px">20px</span>, <sup>sup</sup> and <sub>sub</sub> runs.</p>
         <p style="line-height:2">Double spaced. ${words(50, 9)}</p>`,
        null, { title: "Styled", font: "Calibri", fontSize: 22 }, null,
    ],
    lists: [
        `<h2>Lists</h2>
         <ol style="list-style-type:upper-roman"><li>Roman one</li><li>Roman two</li><li>Roman three</li></ol>
         <ol style="list-style-type:lower-alpha"><li>alpha a</li><li>alpha b</li></ol>
         <ol data-start="4"><li>starts at four</li><li>five</li></ol>
         <ul><li>Level one<ul><li>Level two<ul><li>Level three</li></ul></li></ul></li><li>${words(30, 1)}</li></ul>
         <ol style="list-style-type:decimal-bracket-end"><li>bracket one</li><li>${words(25, 2)}</li></ol>
         <ol><li>Outer<ol><li>Inner one</li><li>Inner two</li></ol></li><li>Outer two</li></ol>`,
        null, {}, null,
    ],
    merged: [
        `<h2>Merged cells</h2>
         <table border="1" style="border-collapse:collapse;width:100%">
           <tr><th colspan="3" style="background-color:#D9E2F3">Spans three columns</th></tr>
           <tr><td rowspan="3" style="background-color:#E2EFD9">Spans three rows</td><td>b1</td><td>c1</td></tr>
           <tr><td colspan="2" style="text-align:center">b2 and c2</td></tr>
           <tr><td>b3</td><td rowspan="2" style="vertical-align:middle">c3-c4</td></tr>
           <tr><td>a4</td><td>b4</td></tr>
         </table><p>${words(30, 2)}</p>`,
        null, {}, null,
    ],
    borders: [
        `<table style="border:2px solid #000000;border-collapse:collapse">
           <tr><td style="border:1px solid red;padding:8px">Red border</td><td style="border:3px double blue;padding:8px">Double blue</td></tr>
           <tr><td style="border:1px dashed green">Dashed green</td><td style="border:1px dotted #888">Dotted grey</td></tr></table>
         <p>${words(20, 1)}</p>
         <table style="width:60%" border="0"><tr><td>No border</td><td>${words(10, 2)}</td></tr></table>
         <p>${words(20, 3)}</p>
         <table border="1" style="width:300px"><tr><td style="width:100px">100px</td><td style="width:200px">200px wide</td></tr></table>`,
        null, {}, null,
    ],
    shading: [
        `<table border="1" style="border-collapse:collapse;width:100%">${rows(8, (i) =>
            `<tr style="background-color:${i % 2 ? "#F2F2F2" : "#FFFFFF"}"><td>Row ${i}</td><td style="background-color:${i === 3 ? "#FFC7CE" : "transparent"}">${words(6, i)}</td><td style="color:#9C0006">${i * 3}</td></tr>`)}</table>`,
        null, {}, null,
    ],
    images: [
        `<h2>Pictures</h2><p>Inline picture: <img src="${dataUrl(PNG_B)}" width="60" height="60"/> after it.</p>
         <p><img src="${dataUrl(PNG_A)}"/></p><p>${words(30, 1)}</p>
         <p style="text-align:center"><img src="${dataUrl(PNG_A)}" style="width:320px;height:213px"/></p>
         <table border="1"><tr><td><img src="${dataUrl(PNG_B)}" width="80" height="80"/></td><td>Picture in a table cell</td></tr></table>`,
        null, {}, null,
    ],
    pagebreaks: [
        `<h1>Page one</h1>${para(60, 1)}<div class="page-break" style="page-break-after: always;"></div>
         <h1>Page two</h1>${para(60, 2)}<div style="page-break-after: always"></div>
         <h1>Page three</h1>${para(60, 3)}`,
        null, {}, null,
    ],
    headfoot: [
        `<h1>With header and footer</h1>${Array.from({ length: 12 }, (_, i) => para(70, i)).join("")}`,
        `<p style="text-align:right;color:#808080">Company confidential</p>`,
        { header: true, footer: true, pageNumber: true, title: "Header footer" },
        `<p style="text-align:center">Footer text</p>`,
    ],
    headfoot_skipfirst: [
        `<h1>Cover</h1><p>${words(20, 1)}</p><div class="page-break"></div>${Array.from({ length: 8 }, (_, i) => para(80, i)).join("")}`,
        `<p>Running head</p>`,
        { header: true, footer: true, pageNumber: true, skipFirstHeaderFooter: true },
        `<p>Page footer</p>`,
    ],
    landscape: [
        `<h1>Landscape</h1><table border="1" style="width:100%">${rows(6, (i) => `<tr>${rows(8, (j) => `<td>r${i}c${j}</td>`)}</tr>`)}</table>${para(80, 2)}`,
        null, { orientation: "landscape", margins: { top: 720, bottom: 720, left: 720, right: 720 } }, null,
    ],
    a4_margins: [
        `<h1>A4 with narrow margins</h1>${Array.from({ length: 6 }, (_, i) => para(90, i)).join("")}`,
        null, { pageSize: { width: 11906, height: 16838 }, margins: { top: 1134, bottom: 1134, left: 1134, right: 1134 }, font: "Arial", fontSize: 20 }, null,
    ],
    quotes_pre: [
        `<h2>Quotes and code</h2><blockquote>${words(40, 1)}</blockquote>
         <pre>function f(x) {\n    return x * 2;\n}</pre><p>Inline <code>code()</code> and a <a href="https://example.com">link</a>.</p>
         <hr/><p>${words(30, 2)}</p>`,
        null, {}, null,
    ],
    long_table: [
        `<h2>Long table</h2><table border="1" style="width:100%;border-collapse:collapse"><thead><tr><th>No</th><th>Name</th><th>Value</th></tr></thead>
         <tbody>${rows(60, (i) => `<tr><td>${i}</td><td>${words(5, i)}</td><td style="text-align:right">${(i * 3.14).toFixed(2)}</td></tr>`)}</tbody></table>`,
        null, { table: { row: { cantSplit: true } } }, null,
    ],
    divs_spans: [
        `<div style="font-family:Verdana;font-size:11px"><div><b>Name:</b> John</div><div><b>Email:</b> john@example.com</div>
         <div style="margin-top:20px">${words(40, 1)}</div><div style="color:#008000;text-align:center">${words(12, 2)}</div></div>
         <h3 style="font-size:16px;margin:0">Small heading</h3><p style="margin:0">No margins. ${words(20, 3)}</p>
         <p style="margin-bottom:24pt">Spaced after. ${words(20, 4)}</p><p>${words(20, 5)}</p>`,
        null, {}, null,
    ],
};

// ---------------------------------------------------------------------------------------------
// officegen documents: functions filling a docx object.
const og = {
    paragraphs(docx) {
        let p = docx.createP();
        p.addText("Simple");
        p.addText(" with colour", { color: "000088" });
        p.addText(" and back colour.", { color: "00ffff", back: "000088" });
        p = docx.createP();
        p.addText("Bold + underline", { bold: true, underline: true });
        p.addText(" Arial only.", { font_face: "Arial" });
        p.addText(" Arial 20pt.", { font_face: "Arial", font_size: 20 });
        p = docx.createP({ align: "center" });
        p.addText("Centred " + words(30, 1));
        p = docx.createP({ align: "right" });
        p.addText("Right " + words(20, 2));
        p = docx.createP({ align: "justify" });
        p.addText("Justified " + words(80, 3));
        p = docx.createP();
        p.options.indentLeft = 1440;
        p.options.indentFirstLine = 440;
        p.addText("Indented one inch, first line more. " + words(60, 4));
        p = docx.createP();
        p.addText("Highlighted", { highlight: "yellow" });
        p.addText(" struck", { strikethrough: true });
        p.addText(" x", {});
        p.addText("2", { superscript: true });
        p.addText(" H", {});
        p.addText("2", { subscript: true });
        p.addText("O, italic", { italic: true });
        p.addText(" bordered", { border: "single" });
        p = docx.createP({ backline: "E0E0E0" });
        p.addText("Backline text " + words(20, 5));
        p = docx.createP();
        p.addHorizontalLine();
        p = docx.createP();
        p.addText("Line one");
        p.addLineBreak();
        p.addText("Line two after a break");
    },
    lists(docx) {
        docx.createP().addText("Dots:", { bold: true });
        for (let i = 0; i < 4; i++) docx.createListOfDots().addText(words(8 + i * 5, i));
        docx.createP().addText("Numbers:", { bold: true });
        for (let i = 0; i < 4; i++) docx.createListOfNumbers().addText(words(6 + i * 6, i + 3));
        docx.createP().addText("Nested:", { bold: true });
        docx.createNestedUnOrderedList({ level: 1 }).addText("Level one");
        docx.createNestedUnOrderedList({ level: 2 }).addText("Level two");
        docx.createNestedUnOrderedList({ level: 3 }).addText("Level three");
        docx.createNestedOrderedList({ level: 1 }).addText("Ordered one");
        docx.createNestedOrderedList({ level: 2 }).addText("Ordered two");
        docx.createNestedOrderedList({ level: 2 }).addText("Ordered two again");
        docx.createP().addText(words(40, 7));
    },
    table(docx) {
        docx.createP().addText("Table with header shading", { bold: true, font_size: 14 });
        const hdr = (val, extra = {}) => ({
            val,
            opts: { b: true, color: "A00000", align: "center", vAlign: "center", shd: { fill: "92CDDC", themeFill: "text1", themeFillTint: "80" }, ...extra },
        });
        const table = [
            [hdr("No.", { cellColWidth: 1200 }), hdr("Title", { cellColWidth: 5000 }), hdr("Note", { cellColWidth: 2500 })],
            [1, "All grown-ups were once children", ""],
            [2, "there is no harm in putting off a piece of work until another day.", "x"],
            [3, "You can include CR-LF inline\r\nfor multiple lines.", ""],
            [4, ["Or you can provide lines within", "a cell in an array"], "END"],
        ];
        docx.createTable(table, {
            tableColWidth: 2500, tableSize: 24, tableColor: "ada", tableAlign: "left", tableFontFamily: "Arial",
            spacingBefor: 120, spacingAfter: 120, spacingLine: 240, spacingLineRule: "atLeast",
            indent: 100, fixedLayout: true, borders: true, borderSize: 2,
            columns: [{ width: 1200 }, { width: 5000 }, { width: 2500 }],
        });
        docx.createP().addText(words(30, 2));
        const red = { "@w:val": "single", "@w:sz": "6", "@w:space": "1", "@w:color": "DF0000" };
        const plain = (val) => ({ val, opts: {} });
        docx.createTable([[plain("a"), plain("b"), plain("c")], ["1", "2", "3"], ["x", words(12, 1), "z"]], {
            tableColWidth: 3000, tableSize: 20, tableAlign: "center",
            borderStyle: { "w:top": red, "w:bottom": red, "w:left": red, "w:right": red, "w:insideH": red, "w:insideV": red },
        });
        docx.createP().addText(words(20, 3));
    },
    table_span(docx) {
        const c = (val, opts = {}) => ({ val, opts });
        const table = [
            [c("Merged across", { gridSpan: 2, shd: { fill: "FFE699" } }), c("C1"), c("D1")],
            [c("A2", { vMerge: "restart" }), c("B2"), c("C2", { gridSpan: 2 }), null],
            [c("", { vMerge: "continue" }), c("B3"), c("C3"), c("D3")],
        ].map((r) => r.filter((x) => x !== null));
        docx.createTable(table, { tableColWidth: 2000, borders: true, tableSize: 22 });
        docx.createP().addText(words(25, 1));
    },
    images(docx) {
        // officegen reads pictures from files: they go to a scratch folder of their own.
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), "og-images-"));
        fs.writeFileSync(path.join(dir, "a.png"), PNG_A);
        fs.writeFileSync(path.join(dir, "b.png"), PNG_B);
        let p = docx.createP();
        p.addText("A picture at its own size:");
        p = docx.createP();
        p.addImage(path.join(dir, "a.png"));
        p = docx.createP({ align: "center" });
        p.addImage(path.join(dir, "b.png"), { cx: 200, cy: 200 });
        p = docx.createP();
        p.addText("Text before ");
        p.addImage(path.join(dir, "b.png"), { cx: 40, cy: 40 });
        p.addText(" text after the inline picture. " + words(30, 1));
    },
    headfoot_pages(docx) {
        docx.getHeader().createP({ align: "right" }).addText("This is the header", { color: "808080" });
        docx.getFooter().createP({ align: "center" }).addText("This is the footer");
        docx.getHeader("first").createP().addText("First page header", { bold: true });
        for (let pg = 1; pg <= 3; pg++) {
            docx.createP().addText(`Chapter ${pg}`, { bold: true, font_size: 18 });
            for (let i = 0; i < 3; i++) docx.createP().addText(words(70, pg * 3 + i));
            if (pg < 3) docx.putPageBreak();
        }
    },
    letter_landscape(docx) {
        let p = docx.createP({ align: "right" });
        p.addText("Acme Ltd, 12 High Street");
        p.addLineBreak();
        p.addText("14 March 2024");
        docx.createP().addText("Dear customer,");
        for (let i = 0; i < 4; i++) docx.createP({ align: "justify" }).addText(words(60, i));
        docx.createP().addText("Kind regards,", { italic: true });
    },
    json_doc(docx) {
        docx.createByJson([
            { type: "text", val: "Made from JSON", opt: { bold: true, font_size: 16 } },
            { type: "text", val: words(40, 1) },
            { type: "linebreak" },
            { type: "text", val: words(20, 2), opt: { color: "C00000" } },
            { type: "horizontalline" },
            { type: "table", val: [[{ val: "h1", opts: { b: true } }, { val: "h2", opts: { b: true } }], ["v1", "v2"], ["v3", words(10, 3)]], opt: { tableColWidth: 3000, borders: true } },
            { type: "pagebreak" },
            { type: "text", val: "Second page", opt: { bold: true } },
        ]);
    },
};
const ogOptions = {
    letter_landscape: { orientation: "landscape", pageSize: "letter paper" },
    paragraphs: { pageMargins: { top: 1000, right: 1000, bottom: 1000, left: 1000 } },
};

function saveOfficegen(name, fill) {
    return new Promise((resolve, reject) => {
        const docx = officegen({ type: "docx", ...(ogOptions[name] || {}) });
        docx.on("error", reject);
        fill(docx);
        const file = path.join(OUT, `npmog_${name}.docx`);
        const out = fs.createWriteStream(file);
        out.on("error", reject);
        out.on("close", resolve);
        docx.generate(out);
    });
}

(async () => {
    let failed = 0;
    if (HTMLtoDOCX) {
        for (const [name, [body, header, options, footer]] of Object.entries(html)) {
            try {
                const buf = await HTMLtoDOCX(`<html><body>${body}</body></html>`, header, options, footer);
                fs.writeFileSync(path.join(OUT, `npmhtml_${name}.docx`), buf);
            } catch (e) {
                failed++;
                console.error(`npmhtml_${name}: ${e.message}`);
            }
        }
    }
    if (officegen) {
        for (const [name, fill] of Object.entries(og)) {
            try {
                await saveOfficegen(name, fill);
            } catch (e) {
                failed++;
                console.error(`npmog_${name}: ${e.message}`);
            }
        }
    }
    if (htmlDocx) {
        for (const [name, [body]] of Object.entries(html)) {
            try {
                const page = `<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>${body}</body></html>`;
                // A Buffer under Node in older releases of the package, a Blob in newer ones.
                const made = htmlDocx.asBlob(page);
                const buf = Buffer.isBuffer(made) ? made : Buffer.from(await made.arrayBuffer());
                fs.writeFileSync(path.join(OUT, `npmhdj_${name}.docx`), buf);
            } catch (e) {
                failed++;
                console.error(`npmhdj_${name}: ${e.message}`);
            }
        }
    }
    process.exit(failed || (!HTMLtoDOCX && !officegen && !htmlDocx) ? 1 : 0);
})();
