// Writes DOCX files with the npm package `docx` for scripts/other_producers_fidelity.sh, the way
// that package's users write them: document-wide styles, its own numbering configs, tables with
// widths, merges, shading and repeated header rows, pictures, headers and footers with page
// numbers, footnotes, a table of contents, hyperlinks, tab stops, sections with their own page
// setup, frames and text boxes.
// Usage: NODE_PATH=DIR/node_modules node other_producers_npm.js OUTDIR
"use strict";
const fs = require("fs");
const path = require("path");
const { WORDS, words, png } = require("./other_producers_common.js");
const d = require("docx");

const OUT = process.argv[2];
if (!OUT) {
    console.error("usage: other_producers_npm.js OUTDIR");
    process.exit(2);
}
fs.mkdirSync(OUT, { recursive: true });

const PNG_A = png(240, 160, 60, 90, 200);
const PNG_B = png(120, 120, 200, 60, 40);

const P = (text, opts = {}) => new d.Paragraph({ text, ...opts });
const body = (n, seed) => new d.Paragraph({ children: [new d.TextRun(words(n, seed))] });

const pageFooter = (align = d.AlignmentType.CENTER) =>
    new d.Footer({
        children: [
            new d.Paragraph({
                alignment: align,
                children: [new d.TextRun({ children: ["Page ", d.PageNumber.CURRENT, " of ", d.PageNumber.TOTAL_PAGES] })],
            }),
        ],
    });

async function save(name, doc) {
    const buf = await d.Packer.toBuffer(doc);
    fs.writeFileSync(path.join(OUT, `npm_${name}.docx`), buf);
}

const docs = {};

// Plain headings and body text, default styles.
docs.headings_default = () =>
    new d.Document({
        sections: [
            {
                children: [
                    P("Project report", { heading: d.HeadingLevel.TITLE }),
                    P("Introduction", { heading: d.HeadingLevel.HEADING_1 }),
                    ...Array.from({ length: 4 }, (_, i) => body(60, i)),
                    P("Background", { heading: d.HeadingLevel.HEADING_2 }),
                    ...Array.from({ length: 3 }, (_, i) => body(80, i + 3)),
                    P("Details", { heading: d.HeadingLevel.HEADING_3 }),
                    ...Array.from({ length: 6 }, (_, i) => body(50, i + 5)),
                    P("Conclusion", { heading: d.HeadingLevel.HEADING_1 }),
                    body(90, 2),
                ],
            },
        ],
    });

// Document-wide styles and custom paragraph styles, as the package's styling demos do.
docs.custom_styles = () =>
    new d.Document({
        styles: {
            default: {
                document: { run: { font: "Calibri", size: 22 } },
                heading1: {
                    run: { font: "Arial", size: 36, bold: true, color: "1F3864" },
                    paragraph: { spacing: { before: 240, after: 120 } },
                },
                heading2: {
                    run: { font: "Arial", size: 28, bold: true, italics: true, color: "2E74B5" },
                    paragraph: { spacing: { before: 200, after: 100 } },
                },
            },
            paragraphStyles: [
                {
                    id: "aside",
                    name: "Aside",
                    basedOn: "Normal",
                    next: "Normal",
                    run: { color: "999999", italics: true },
                    paragraph: { indent: { left: 720 }, spacing: { line: 276 } },
                },
                {
                    id: "wellSpaced",
                    name: "Well Spaced",
                    basedOn: "Normal",
                    quickFormat: true,
                    paragraph: { spacing: { line: 480, before: 240, after: 240 } },
                },
                {
                    id: "StrongTitle",
                    name: "Strong Title",
                    basedOn: "Normal",
                    run: { size: 52, bold: true, font: "Times New Roman", allCaps: true },
                    paragraph: { alignment: d.AlignmentType.CENTER, spacing: { after: 400 } },
                },
            ],
            characterStyles: [
                { id: "redStrong", name: "Red Strong", run: { color: "C00000", bold: true } },
            ],
        },
        sections: [
            {
                children: [
                    P("Styled document", { style: "StrongTitle" }),
                    P("First heading", { heading: d.HeadingLevel.HEADING_1 }),
                    body(70, 1),
                    new d.Paragraph({ style: "aside", children: [new d.TextRun(words(50, 3))] }),
                    new d.Paragraph({
                        children: [
                            new d.TextRun(words(20, 4) + " "),
                            new d.TextRun({ text: "character style", style: "redStrong" }),
                            new d.TextRun(" " + words(30, 5)),
                        ],
                    }),
                    P("Second heading", { heading: d.HeadingLevel.HEADING_2 }),
                    new d.Paragraph({ style: "wellSpaced", children: [new d.TextRun(words(120, 6))] }),
                    body(80, 7),
                    P("Third heading", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Paragraph({ style: "wellSpaced", children: [new d.TextRun(words(100, 8))] }),
                ],
            },
        ],
    });

// The package's own numbering configs: decimal outline, letters, roman, and bullets.
docs.numbering = () =>
    new d.Document({
        numbering: {
            config: [
                {
                    reference: "outline",
                    levels: [
                        { level: 0, format: d.LevelFormat.DECIMAL, text: "%1.", alignment: d.AlignmentType.START,
                          style: { paragraph: { indent: { left: 720, hanging: 360 } } } },
                        { level: 1, format: d.LevelFormat.DECIMAL, text: "%1.%2.", alignment: d.AlignmentType.START,
                          style: { paragraph: { indent: { left: 1440, hanging: 720 } } } },
                        { level: 2, format: d.LevelFormat.LOWER_LETTER, text: "%3)", alignment: d.AlignmentType.START,
                          style: { paragraph: { indent: { left: 2160, hanging: 360 } } } },
                    ],
                },
                {
                    reference: "roman",
                    levels: [
                        { level: 0, format: d.LevelFormat.UPPER_ROMAN, text: "%1.", alignment: d.AlignmentType.END,
                          style: { paragraph: { indent: { left: 720, hanging: 360 } }, run: { bold: true } } },
                    ],
                },
                {
                    reference: "dashes",
                    levels: [
                        { level: 0, format: d.LevelFormat.BULLET, text: "\u2013", alignment: d.AlignmentType.LEFT,
                          style: { paragraph: { indent: { left: 500, hanging: 260 } } } },
                    ],
                },
            ],
        },
        sections: [
            {
                children: [
                    P("Numbered lists", { heading: d.HeadingLevel.HEADING_1 }),
                    ...Array.from({ length: 14 }, (_, i) =>
                        new d.Paragraph({
                            numbering: { reference: "outline", level: i % 3 === 0 ? 0 : i % 3 === 1 ? 1 : 2 },
                            children: [new d.TextRun(words(12 + (i % 4) * 9, i))],
                        })),
                    P("Roman", { heading: d.HeadingLevel.HEADING_2 }),
                    ...Array.from({ length: 9 }, (_, i) =>
                        new d.Paragraph({ numbering: { reference: "roman", level: 0 }, text: words(8 + i, i) })),
                    P("Built-in bullets", { heading: d.HeadingLevel.HEADING_2 }),
                    ...Array.from({ length: 10 }, (_, i) =>
                        new d.Paragraph({ bullet: { level: i % 3 }, text: words(10 + (i % 3) * 15, i) })),
                    P("Dashes", { heading: d.HeadingLevel.HEADING_2 }),
                    ...Array.from({ length: 6 }, (_, i) =>
                        new d.Paragraph({ numbering: { reference: "dashes", level: 0 }, text: words(20, i) })),
                    body(60, 3),
                ],
            },
        ],
    });

// Two lists sharing one config, the second restarted with `instance`.
docs.numbering_instances = () =>
    new d.Document({
        numbering: {
            config: [
                {
                    reference: "steps",
                    levels: [
                        { level: 0, format: d.LevelFormat.DECIMAL, text: "Step %1:", alignment: d.AlignmentType.LEFT,
                          style: { paragraph: { indent: { left: 1200, hanging: 1000 } } } },
                    ],
                },
            ],
        },
        sections: [
            {
                children: [
                    P("Recipe one", { heading: d.HeadingLevel.HEADING_1 }),
                    ...Array.from({ length: 5 }, (_, i) =>
                        new d.Paragraph({ numbering: { reference: "steps", level: 0, instance: 1 }, text: words(25, i) })),
                    P("Recipe two", { heading: d.HeadingLevel.HEADING_1 }),
                    ...Array.from({ length: 5 }, (_, i) =>
                        new d.Paragraph({ numbering: { reference: "steps", level: 0, instance: 2 }, text: words(25, i + 4) })),
                    P("Recipe three, continuing the first", { heading: d.HeadingLevel.HEADING_1 }),
                    ...Array.from({ length: 3 }, (_, i) =>
                        new d.Paragraph({ numbering: { reference: "steps", level: 0, instance: 1 }, text: words(25, i + 7) })),
                ],
            },
        ],
    });

const cell = (text, opts = {}) =>
    new d.TableCell({ children: [new d.Paragraph({ text, ...(opts.para || {}) })], ...opts.cell });

// A table with fixed widths, merged cells, shading and borders.
docs.table_merges = () => {
    const thick = { style: d.BorderStyle.SINGLE, size: 12, color: "1F3864" };
    return new d.Document({
        sections: [
            {
                children: [
                    P("Merged cells", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Table({
                        columnWidths: [2000, 2500, 2500, 2000],
                        rows: [
                            new d.TableRow({
                                children: [
                                    cell("Region", { cell: { rowSpan: 2, verticalAlign: d.VerticalAlign.CENTER,
                                        shading: { fill: "BDD7EE", type: d.ShadingType.CLEAR, color: "auto" } } }),
                                    cell("Sales", { cell: { columnSpan: 2,
                                        shading: { fill: "BDD7EE", type: d.ShadingType.CLEAR, color: "auto" } },
                                        para: { alignment: d.AlignmentType.CENTER } }),
                                    cell("Total", { cell: { rowSpan: 2,
                                        shading: { fill: "BDD7EE", type: d.ShadingType.CLEAR, color: "auto" } } }),
                                ],
                            }),
                            new d.TableRow({ children: [cell("First half"), cell("Second half")] }),
                            ...["North", "South", "East", "West"].map((r, i) =>
                                new d.TableRow({
                                    children: [cell(r), cell(String(100 + i * 17)), cell(String(90 + i * 11)),
                                        cell(String(190 + i * 28), { para: { alignment: d.AlignmentType.RIGHT } })],
                                })),
                            new d.TableRow({
                                children: [
                                    cell("All regions", { cell: { columnSpan: 3, borders: { top: thick } } }),
                                    cell("1000", { cell: { borders: { top: thick } }, para: { alignment: d.AlignmentType.RIGHT } }),
                                ],
                            }),
                        ],
                    }),
                    body(40, 2),
                    P("Widths in percent", { heading: d.HeadingLevel.HEADING_2 }),
                    new d.Table({
                        width: { size: 100, type: d.WidthType.PERCENTAGE },
                        rows: Array.from({ length: 4 }, (_, r) =>
                            new d.TableRow({
                                children: [
                                    new d.TableCell({ width: { size: 30, type: d.WidthType.PERCENTAGE },
                                        children: [P(words(4, r))] }),
                                    new d.TableCell({ width: { size: 70, type: d.WidthType.PERCENTAGE },
                                        shading: r % 2 ? { fill: "F2F2F2", type: d.ShadingType.CLEAR, color: "auto" } : undefined,
                                        children: [P(words(25, r + 2))] }),
                                ],
                            })),
                    }),
                    body(30, 4),
                    P("No borders, margins", { heading: d.HeadingLevel.HEADING_2 }),
                    new d.Table({
                        borders: d.TableBorders.NONE,
                        columnWidths: [3000, 6000],
                        margins: { top: 80, bottom: 80, left: 120, right: 120 },
                        rows: Array.from({ length: 5 }, (_, r) =>
                            new d.TableRow({ children: [cell(`Label ${r + 1}`), cell(words(18, r))] })),
                    }),
                ],
            },
        ],
    });
};

// A long table whose header row repeats on each page; rows that must not split.
docs.table_long_header = () =>
    new d.Document({
        sections: [
            {
                properties: { page: { margin: { top: 1000, bottom: 1000, left: 1000, right: 1000 } } },
                footers: { default: pageFooter() },
                children: [
                    P("Inventory", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Table({
                        width: { size: 9900, type: d.WidthType.DXA },
                        columnWidths: [900, 4000, 2500, 2500],
                        rows: [
                            new d.TableRow({
                                tableHeader: true,
                                children: ["No", "Item", "Quantity", "Price"].map((h) =>
                                    new d.TableCell({
                                        shading: { fill: "404040", type: d.ShadingType.CLEAR, color: "auto" },
                                        children: [new d.Paragraph({ children: [new d.TextRun({ text: h, bold: true, color: "FFFFFF" })] })],
                                    })),
                            }),
                            ...Array.from({ length: 90 }, (_, i) =>
                                new d.TableRow({
                                    cantSplit: true,
                                    children: [cell(String(i + 1)), cell(words(3 + (i % 5) * 4, i)), cell(String((i * 7) % 50)),
                                        cell(((i * 13.25) % 400).toFixed(2), { para: { alignment: d.AlignmentType.RIGHT } })],
                                })),
                        ],
                    }),
                    P("End of list."),
                ],
            },
        ],
    });

// Inline and floating pictures.
docs.images = () =>
    new d.Document({
        sections: [
            {
                children: [
                    P("Pictures", { heading: d.HeadingLevel.HEADING_1 }),
                    body(40, 1),
                    new d.Paragraph({
                        alignment: d.AlignmentType.CENTER,
                        children: [new d.ImageRun({ type: "png", data: PNG_A, transformation: { width: 300, height: 200 } })],
                    }),
                    new d.Paragraph({ alignment: d.AlignmentType.CENTER, children: [new d.TextRun({ text: "Figure 1: inline picture", italics: true })] }),
                    new d.Paragraph({
                        children: [
                            new d.ImageRun({
                                type: "png",
                                data: PNG_B,
                                transformation: { width: 120, height: 120 },
                                floating: {
                                    horizontalPosition: { relative: d.HorizontalPositionRelativeFrom.MARGIN, align: d.HorizontalPositionAlign.RIGHT },
                                    verticalPosition: { relative: d.VerticalPositionRelativeFrom.PARAGRAPH, offset: 0 },
                                    wrap: { type: d.TextWrappingType.SQUARE, side: d.TextWrappingSide.BOTH_SIDES },
                                    margins: { left: 114300, bottom: 114300 },
                                },
                            }),
                            new d.TextRun(words(160, 2)),
                        ],
                    }),
                    body(60, 4),
                    new d.Paragraph({
                        children: [
                            new d.ImageRun({
                                type: "png",
                                data: PNG_A,
                                transformation: { width: 180, height: 120 },
                                floating: {
                                    horizontalPosition: { offset: 1014400 },
                                    verticalPosition: { offset: 6514400 },
                                    wrap: { type: d.TextWrappingType.TOP_AND_BOTTOM },
                                },
                            }),
                            new d.TextRun(words(50, 6)),
                        ],
                    }),
                    new d.Paragraph({
                        children: [
                            new d.TextRun("Small inline pictures "),
                            new d.ImageRun({ type: "png", data: PNG_B, transformation: { width: 24, height: 24 } }),
                            new d.TextRun(" in the middle of a line "),
                            new d.ImageRun({ type: "png", data: PNG_B, transformation: { width: 24, height: 24 } }),
                            new d.TextRun(" of text. " + words(40, 8)),
                        ],
                    }),
                ],
            },
        ],
    });

// Headers and footers: first page different, page numbers, a header table, and section numbering.
docs.headers_footers = () =>
    new d.Document({
        sections: [
            {
                properties: { titlePage: true, page: { pageNumbers: { start: 1, formatType: d.NumberFormat.DECIMAL } } },
                headers: {
                    first: new d.Header({ children: [P("Cover header", { alignment: d.AlignmentType.CENTER })] }),
                    default: new d.Header({
                        children: [
                            new d.Table({
                                columnWidths: [4500, 4500],
                                borders: d.TableBorders.NONE,
                                rows: [new d.TableRow({ children: [cell("Company Ltd"),
                                    new d.TableCell({ children: [new d.Paragraph({ alignment: d.AlignmentType.RIGHT,
                                        children: [new d.TextRun({ children: ["Page ", d.PageNumber.CURRENT] })] })] })] })],
                            }),
                        ],
                    }),
                },
                footers: { first: new d.Footer({ children: [P("Confidential")] }), default: pageFooter(d.AlignmentType.RIGHT) },
                children: [
                    P("Cover", { heading: d.HeadingLevel.TITLE }),
                    body(40, 1),
                    new d.Paragraph({ children: [new d.PageBreak()] }),
                    ...Array.from({ length: 24 }, (_, i) => body(70, i)),
                ],
            },
            {
                properties: { page: { pageNumbers: { start: 1, formatType: d.NumberFormat.UPPER_ROMAN } } },
                headers: { default: new d.Header({ children: [P("Appendix", { alignment: d.AlignmentType.RIGHT })] }) },
                footers: {
                    default: new d.Footer({
                        children: [new d.Paragraph({ alignment: d.AlignmentType.CENTER,
                            children: [new d.TextRun({ children: ["- ", d.PageNumber.CURRENT, " -"] })] })],
                    }),
                },
                children: [P("Appendix", { heading: d.HeadingLevel.HEADING_1 }), ...Array.from({ length: 10 }, (_, i) => body(80, i))],
            },
        ],
    });

// Even and odd headers.
docs.even_odd = () =>
    new d.Document({
        evenAndOddHeaderAndFooters: true,
        sections: [
            {
                headers: {
                    default: new d.Header({ children: [P("Odd page header", { alignment: d.AlignmentType.RIGHT })] }),
                    even: new d.Header({ children: [P("Even page header")] }),
                },
                footers: {
                    default: new d.Footer({ children: [new d.Paragraph({ alignment: d.AlignmentType.RIGHT,
                        children: [new d.TextRun({ children: [d.PageNumber.CURRENT] })] })] }),
                    even: new d.Footer({ children: [new d.Paragraph({ children: [new d.TextRun({ children: [d.PageNumber.CURRENT] })] })] }),
                },
                children: Array.from({ length: 30 }, (_, i) => body(75, i)),
            },
        ],
    });

// Footnotes referenced from several paragraphs.
docs.footnotes = () =>
    new d.Document({
        footnotes: Object.fromEntries(Array.from({ length: 8 }, (_, i) =>
            [i + 1, { children: [new d.Paragraph(words(12 + i * 4, i))] }])),
        sections: [
            {
                children: [
                    P("Footnotes", { heading: d.HeadingLevel.HEADING_1 }),
                    ...Array.from({ length: 16 }, (_, i) =>
                        new d.Paragraph({
                            children: [
                                new d.TextRun(words(40, i)),
                                ...(i % 2 === 0 ? [new d.FootnoteReferenceRun(i / 2 + 1)] : []),
                                new d.TextRun(" " + words(30, i + 1)),
                            ],
                        })),
                ],
            },
        ],
    });

// A table of contents with the package's cached entries, so it has content without an update.
docs.toc = () => {
    const heads = [];
    const children = [];
    for (let c = 1; c <= 5; c++) {
        heads.push({ title: `Chapter ${c}`, level: 1, page: c + 1 });
        children.push(new d.Paragraph({ text: `Chapter ${c}`, heading: d.HeadingLevel.HEADING_1, pageBreakBefore: true }));
        for (let s = 1; s <= 3; s++) {
            heads.push({ title: `Section ${c}.${s}`, level: 2, page: c + 1 });
            children.push(P(`Section ${c}.${s}`, { heading: d.HeadingLevel.HEADING_2 }));
            children.push(body(50, c + s));
        }
    }
    return new d.Document({
        features: { updateFields: true },
        sections: [
            {
                footers: { default: pageFooter() },
                children: [
                    P("Contents", { heading: d.HeadingLevel.TITLE }),
                    new d.TableOfContents("Contents", { hyperlink: true, headingStyleRange: "1-2", cachedEntries: heads }),
                    ...children,
                ],
            },
        ],
    });
};

// A table of contents left for the reader to update (the package's default).
docs.toc_empty = () =>
    new d.Document({
        features: { updateFields: true },
        sections: [
            {
                children: [
                    new d.TableOfContents("Summary", { hyperlink: true, headingStyleRange: "1-3" }),
                    ...Array.from({ length: 4 }, (_, c) => [
                        new d.Paragraph({ text: `Part ${c + 1}`, heading: d.HeadingLevel.HEADING_1, pageBreakBefore: true }),
                        body(80, c),
                        P(`Sub part ${c + 1}.1`, { heading: d.HeadingLevel.HEADING_2 }),
                        body(60, c + 1),
                    ]).flat(),
                ],
            },
        ],
    });

// External and internal hyperlinks, bookmarks.
docs.hyperlinks = () =>
    new d.Document({
        sections: [
            {
                children: [
                    P("Links", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Paragraph({
                        children: [
                            new d.TextRun("See "),
                            new d.ExternalHyperlink({ link: "https://example.com/docs", children: [new d.TextRun({ text: "the documentation", style: "Hyperlink" })] }),
                            new d.TextRun(" and "),
                            new d.InternalHyperlink({ anchor: "later", children: [new d.TextRun({ text: "the later part", style: "Hyperlink" })] }),
                            new d.TextRun(". " + words(40, 1)),
                        ],
                    }),
                    ...Array.from({ length: 12 }, (_, i) => body(70, i)),
                    new d.Paragraph({ heading: d.HeadingLevel.HEADING_2, children: [new d.Bookmark({ id: "later", children: [new d.TextRun("Later part")] })] }),
                    new d.Paragraph({
                        children: [
                            new d.ExternalHyperlink({ link: "mailto:someone@example.com", children: [new d.TextRun({ text: "someone@example.com", color: "0563C1", underline: {} })] }),
                            new d.TextRun(" " + words(30, 2)),
                        ],
                    }),
                ],
            },
        ],
    });

// Tab stops: right-aligned at the margin, centre, decimal, leaders; tabs as Tab children and "\t".
docs.tabs = () =>
    new d.Document({
        sections: [
            {
                children: [
                    P("Tab stops", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Paragraph({
                        tabStops: [{ type: d.TabStopType.RIGHT, position: d.TabStopPosition.MAX }],
                        children: [new d.TextRun("Left text"), new d.TextRun({ children: [new d.Tab(), "Right text"], bold: true })],
                    }),
                    new d.Paragraph({
                        tabStops: [{ type: d.TabStopType.RIGHT, position: d.TabStopPosition.MAX }],
                        children: [new d.TextRun("Written with a tab character"), new d.TextRun("\t12 March 2024")],
                    }),
                    ...Array.from({ length: 8 }, (_, i) =>
                        new d.Paragraph({
                            tabStops: [
                                { type: d.TabStopType.LEFT, position: 2000 },
                                { type: d.TabStopType.CENTER, position: 5000 },
                                { type: d.TabStopType.DECIMAL, position: 8000 },
                            ],
                            children: [new d.TextRun({ children: [`Row ${i + 1}`, new d.Tab(), WORDS[i], new d.Tab(), WORDS[i + 3], new d.Tab(), (i * 123.45).toFixed(2)] })],
                        })),
                    P("Leaders", { heading: d.HeadingLevel.HEADING_2 }),
                    ...Array.from({ length: 8 }, (_, i) =>
                        new d.Paragraph({
                            tabStops: [{ type: d.TabStopType.RIGHT, position: 9000, leader: i % 2 ? "dot" : "hyphen" }],
                            children: [new d.TextRun({ children: [words(3, i), new d.Tab(), String(i * 4 + 1)] })],
                        })),
                    body(60, 2),
                ],
            },
        ],
    });

// Sections: portrait, landscape with narrow margins, columns, then portrait again.
docs.sections_landscape = () =>
    new d.Document({
        sections: [
            {
                children: [P("Portrait part", { heading: d.HeadingLevel.HEADING_1 }), ...Array.from({ length: 5 }, (_, i) => body(70, i))],
            },
            {
                properties: {
                    page: { size: { orientation: d.PageOrientation.LANDSCAPE }, margin: { top: 720, bottom: 720, left: 720, right: 720 } },
                },
                children: [
                    P("Landscape part", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Table({
                        width: { size: 100, type: d.WidthType.PERCENTAGE },
                        rows: Array.from({ length: 6 }, (_, r) =>
                            new d.TableRow({ children: Array.from({ length: 8 }, (_, c) => cell(r === 0 ? `Col ${c + 1}` : words(3, r + c))) })),
                    }),
                    ...Array.from({ length: 3 }, (_, i) => body(90, i)),
                ],
            },
            {
                properties: { type: d.SectionType.CONTINUOUS, column: { count: 2, space: 708, separate: true } },
                children: Array.from({ length: 6 }, (_, i) => body(60, i + 2)),
            },
            {
                properties: {
                    type: d.SectionType.NEXT_PAGE,
                    page: { margin: { top: 2000, bottom: 2000, left: 2500, right: 2500, header: 1000, footer: 1000 } },
                },
                headers: { default: new d.Header({ children: [P("Wide margins")] }) },
                children: Array.from({ length: 5 }, (_, i) => body(70, i + 4)),
            },
        ],
    });

// Explicit page size in twips (letter) and mixed page breaks.
docs.page_breaks = () =>
    new d.Document({
        sections: [
            {
                properties: { page: { size: { width: 12240, height: 15840 }, margin: { top: 1440, right: 1440, bottom: 1440, left: 1440 } } },
                children: [
                    P("Page one", { heading: d.HeadingLevel.HEADING_1 }),
                    body(50, 1),
                    new d.Paragraph({ children: [new d.TextRun("Before the break"), new d.PageBreak(), new d.TextRun("After the break")] }),
                    P("Page three", { heading: d.HeadingLevel.HEADING_1, pageBreakBefore: true }),
                    body(50, 2),
                    new d.Paragraph({ children: [new d.PageBreak()] }),
                    P("Page four", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Paragraph({ children: [new d.TextRun("A line"), new d.TextRun({ text: "with a break", break: 1 }), new d.TextRun({ text: "and two", break: 2 })] }),
                ],
            },
        ],
    });

// Line spacing, indents, alignment.
docs.spacing_indents = () =>
    new d.Document({
        sections: [
            {
                children: [
                    P("Spacing and indents", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Paragraph({ spacing: { line: 360 }, children: [new d.TextRun(words(80, 1))] }),
                    new d.Paragraph({ spacing: { line: 480, before: 400, after: 400 }, children: [new d.TextRun(words(80, 2))] }),
                    new d.Paragraph({ spacing: { line: 300, lineRule: d.LineRuleType.EXACT }, children: [new d.TextRun(words(80, 3))] }),
                    new d.Paragraph({ spacing: { line: 400, lineRule: d.LineRuleType.AT_LEAST }, children: [new d.TextRun(words(80, 4))] }),
                    new d.Paragraph({ indent: { left: 1440, right: 1440 }, children: [new d.TextRun(words(60, 5))] }),
                    new d.Paragraph({ indent: { firstLine: 720 }, children: [new d.TextRun(words(60, 6))] }),
                    new d.Paragraph({ indent: { left: 1440, hanging: 1080 }, children: [new d.TextRun("Term:\t" + words(60, 7))] }),
                    new d.Paragraph({ indent: { left: "1in", right: "0.5in" }, alignment: d.AlignmentType.JUSTIFIED, children: [new d.TextRun(words(90, 8))] }),
                    new d.Paragraph({ alignment: d.AlignmentType.CENTER, children: [new d.TextRun(words(30, 9))] }),
                    new d.Paragraph({ alignment: d.AlignmentType.RIGHT, children: [new d.TextRun(words(30, 10))] }),
                    new d.Paragraph({ spacing: { before: 0, after: 0 }, children: [new d.TextRun(words(20, 11))] }),
                    new d.Paragraph({ spacing: { before: 0, after: 0 }, children: [new d.TextRun(words(20, 12))] }),
                    new d.Paragraph({ contextualSpacing: true, spacing: { after: 300 }, style: "ListParagraph", children: [new d.TextRun(words(20, 13))] }),
                    new d.Paragraph({ contextualSpacing: true, spacing: { after: 300 }, style: "ListParagraph", children: [new d.TextRun(words(20, 14))] }),
                ],
            },
        ],
    });

// Runs with fonts, sizes, colours, highlight, shading, underline kinds, caps, scripts.
docs.run_formatting = () =>
    new d.Document({
        sections: [
            {
                children: [
                    P("Run formatting", { heading: d.HeadingLevel.HEADING_1 }),
                    ...[
                        { font: "Arial", size: 20 }, { font: "Times New Roman", size: 28 }, { font: "Courier New", size: 18 },
                        { bold: true, color: "FF0000" }, { italics: true, color: "00AA00" }, { highlight: "yellow" },
                        { highlight: "cyan", bold: true }, { underline: {} }, { underline: { type: d.UnderlineType.DOUBLE, color: "0000FF" } },
                        { strike: true }, { doubleStrike: true }, { allCaps: true }, { smallCaps: true },
                        { shading: { type: d.ShadingType.SOLID, color: "D9D9D9", fill: "D9D9D9" } },
                        { characterSpacing: 40 }, { size: 40, font: "Georgia" }, { emphasisMark: {} },
                    ].map((o, i) =>
                        new d.Paragraph({
                            children: [
                                new d.TextRun(`${i + 1}. Normal words then `),
                                new d.TextRun({ text: words(8, i), ...o }),
                                new d.TextRun({ text: "2", superScript: true }),
                                new d.TextRun(" and "),
                                new d.TextRun({ text: "x", subScript: true }),
                                new d.TextRun(" " + words(10, i + 1)),
                            ],
                        })),
                ],
            },
        ],
    });

// Paragraph borders and shading, as used for callouts and title bars.
docs.paragraph_borders = () =>
    new d.Document({
        sections: [
            {
                children: [
                    new d.Paragraph({
                        text: "Title with a rule below",
                        heading: d.HeadingLevel.HEADING_1,
                        border: { bottom: { color: "2E74B5", space: 1, style: d.BorderStyle.SINGLE, size: 12 } },
                    }),
                    body(40, 1),
                    new d.Paragraph({
                        border: {
                            top: { color: "auto", space: 4, style: d.BorderStyle.SINGLE, size: 6 },
                            bottom: { color: "auto", space: 4, style: d.BorderStyle.SINGLE, size: 6 },
                            left: { color: "auto", space: 4, style: d.BorderStyle.SINGLE, size: 6 },
                            right: { color: "auto", space: 4, style: d.BorderStyle.SINGLE, size: 6 },
                        },
                        shading: { type: d.ShadingType.CLEAR, fill: "FFF2CC", color: "auto" },
                        children: [new d.TextRun(words(60, 2))],
                    }),
                    body(40, 3),
                    new d.Paragraph({
                        shading: { type: d.ShadingType.SOLID, color: "1F3864", fill: "1F3864" },
                        children: [new d.TextRun({ text: "White on dark bar", color: "FFFFFF", bold: true })],
                    }),
                    body(40, 4),
                    ...Array.from({ length: 3 }, (_, i) =>
                        new d.Paragraph({
                            border: { left: { color: "C00000", space: 8, style: d.BorderStyle.THICK, size: 24 } },
                            indent: { left: 360 },
                            children: [new d.TextRun({ text: words(30, i + 5), italics: true })],
                        })),
                    body(40, 5),
                    new d.Paragraph({
                        border: { top: { color: "000000", space: 1, style: d.BorderStyle.DOUBLE, size: 6 } },
                        children: [new d.TextRun(words(20, 6))],
                    }),
                    new d.Paragraph({
                        border: { bottom: { color: "7F7F7F", space: 1, style: d.BorderStyle.DASHED, size: 6 } },
                        children: [new d.TextRun(words(20, 7))],
                    }),
                    new d.Paragraph({ thematicBreak: true, children: [] }),
                    body(40, 8),
                ],
            },
        ],
    });

// Frames and VML text boxes.
docs.frames_textboxes = () =>
    new d.Document({
        sections: [
            {
                children: [
                    P("Frames", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Paragraph({
                        frame: {
                            type: "absolute",
                            position: { x: 1000, y: 3000 },
                            width: 4000,
                            height: 1000,
                            anchor: { horizontal: d.FrameAnchorType.MARGIN, vertical: d.FrameAnchorType.MARGIN },
                        },
                        border: {
                            top: { color: "auto", space: 1, style: d.BorderStyle.SINGLE, size: 6 },
                            bottom: { color: "auto", space: 1, style: d.BorderStyle.SINGLE, size: 6 },
                            left: { color: "auto", space: 1, style: d.BorderStyle.SINGLE, size: 6 },
                            right: { color: "auto", space: 1, style: d.BorderStyle.SINGLE, size: 6 },
                        },
                        children: [new d.TextRun("Framed text placed on the page."), new d.TextRun({ text: " Bold part.", bold: true })],
                    }),
                    new d.Paragraph({
                        frame: {
                            type: "alignment",
                            alignment: { x: d.HorizontalPositionAlign.RIGHT, y: d.VerticalPositionAlign.BOTTOM },
                            width: 3000,
                            height: 800,
                            anchor: { horizontal: d.FrameAnchorType.MARGIN, vertical: d.FrameAnchorType.MARGIN },
                        },
                        shading: { type: d.ShadingType.CLEAR, fill: "E2EFDA", color: "auto" },
                        children: [new d.TextRun("Aligned frame at the bottom right.")],
                    }),
                    ...Array.from({ length: 6 }, (_, i) => body(60, i)),
                    new d.Textbox({
                        alignment: d.AlignmentType.CENTER,
                        style: { width: "200pt", height: "auto" },
                        children: [new d.Paragraph({ children: [new d.TextRun("A text box from the package, sized 200pt wide.")] })],
                    }),
                    ...Array.from({ length: 3 }, (_, i) => body(60, i + 6)),
                ],
            },
        ],
    });

// A letter: right tab for the date, signature block, small table, footer with address.
docs.letter = () =>
    new d.Document({
        creator: "app",
        title: "Letter",
        styles: { default: { document: { run: { font: "Arial", size: 20 }, paragraph: { spacing: { after: 120 } } } } },
        sections: [
            {
                properties: { page: { margin: { top: 1800, left: 1200, right: 1200, bottom: 1400 } } },
                headers: {
                    default: new d.Header({
                        children: [
                            new d.Paragraph({
                                children: [
                                    new d.ImageRun({ type: "png", data: PNG_B, transformation: { width: 48, height: 48 } }),
                                    new d.TextRun({ text: "  ACME Widgets", size: 32, bold: true, color: "1F3864" }),
                                ],
                            }),
                        ],
                    }),
                },
                footers: {
                    default: new d.Footer({
                        children: [
                            new d.Paragraph({
                                border: { top: { color: "999999", space: 4, style: d.BorderStyle.SINGLE, size: 4 } },
                                alignment: d.AlignmentType.CENTER,
                                children: [new d.TextRun({ text: "1 Main Street, Springfield \u2022 555 0100", size: 16, color: "666666" })],
                            }),
                        ],
                    }),
                },
                children: [
                    new d.Paragraph({
                        tabStops: [{ type: d.TabStopType.RIGHT, position: d.TabStopPosition.MAX }],
                        children: [new d.TextRun("Mr J. Smith"), new d.TextRun({ children: [new d.Tab(), "12 March 2024"] })],
                    }),
                    P("22 Side Road"),
                    P("Shelbyville"),
                    P(""),
                    new d.Paragraph({ children: [new d.TextRun({ text: "Re: your order 1234", bold: true })] }),
                    P("Dear Mr Smith,"),
                    ...Array.from({ length: 4 }, (_, i) => new d.Paragraph({ alignment: d.AlignmentType.JUSTIFIED, text: words(70, i) })),
                    new d.Table({
                        columnWidths: [5000, 2000, 2000],
                        rows: [["Item", "Qty", "Price"], ["Widget", "4", "10.00"], ["Gadget", "1", "25.50"], ["Total", "", "65.50"]].map((r, i) =>
                            new d.TableRow({
                                children: r.map((t, c) =>
                                    new d.TableCell({
                                        shading: i === 0 ? { fill: "D9E2F3", type: d.ShadingType.CLEAR, color: "auto" } : undefined,
                                        children: [new d.Paragraph({ alignment: c ? d.AlignmentType.RIGHT : d.AlignmentType.LEFT,
                                            children: [new d.TextRun({ text: t, bold: i === 0 || i === 3 })] })],
                                    })),
                            })),
                    }),
                    P(""),
                    P("Yours sincerely,"),
                    P(""),
                    P(""),
                    new d.Paragraph({ children: [new d.TextRun({ text: "Jane Doe", bold: true }), new d.TextRun({ text: "Sales Manager", break: 1 })] }),
                ],
            },
        ],
    });

// A CV laid out with a borderless two-column table and bullets, as the package's CV demo does.
docs.cv = () => {
    const section = (title) =>
        new d.Paragraph({ text: title, heading: d.HeadingLevel.HEADING_2, thematicBreak: true });
    const job = (i) => [
        new d.Paragraph({
            tabStops: [{ type: d.TabStopType.RIGHT, position: d.TabStopPosition.MAX }],
            children: [new d.TextRun({ text: `Company ${i}`, bold: true }), new d.TextRun({ text: `\t20${10 + i} - 20${12 + i}`, bold: true })],
        }),
        new d.Paragraph({ children: [new d.TextRun({ text: "Senior engineer", italics: true })] }),
        ...Array.from({ length: 3 }, (_, k) => new d.Paragraph({ text: words(15 + k * 5, i + k), bullet: { level: 0 } })),
    ];
    return new d.Document({
        sections: [
            {
                children: [
                    new d.Paragraph({ text: "Dolan Smith", heading: d.HeadingLevel.TITLE }),
                    new d.Paragraph({
                        alignment: d.AlignmentType.CENTER,
                        children: [new d.TextRun("Mobile: 555 0101 | LinkedIn: example | Email: a@example.com"),
                            new d.TextRun({ text: "Address: 58 Elm Avenue, Kent ZY2 4FG", break: 1 })],
                    }),
                    section("Education"),
                    ...job(1),
                    section("Experience"),
                    ...job(2), ...job(3), ...job(4),
                    section("Skills and interests"),
                    new d.Table({
                        borders: d.TableBorders.NONE,
                        columnWidths: [4500, 4500],
                        rows: Array.from({ length: 3 }, (_, r) =>
                            new d.TableRow({ children: [0, 1].map((c) => new d.TableCell({ children: [new d.Paragraph({ text: words(6, r * 2 + c), bullet: { level: 0 } })] })) })),
                    }),
                    section("References"),
                    P("References available on request."),
                ],
            },
        ],
    });
};

// Nested tables and vertical text alignment, row heights.
docs.table_nested = () =>
    new d.Document({
        sections: [
            {
                children: [
                    P("Nested tables", { heading: d.HeadingLevel.HEADING_1 }),
                    new d.Table({
                        columnWidths: [4500, 4500],
                        rows: [
                            new d.TableRow({
                                height: { value: 1200, rule: d.HeightRule.ATLEAST },
                                children: [
                                    new d.TableCell({
                                        children: [
                                            P("Outer cell with a table:"),
                                            new d.Table({
                                                columnWidths: [2000, 2000],
                                                rows: Array.from({ length: 3 }, (_, r) => new d.TableRow({ children: [cell(`in ${r}a`), cell(`in ${r}b`)] })),
                                            }),
                                            P(""),
                                        ],
                                    }),
                                    new d.TableCell({ verticalAlign: d.VerticalAlign.BOTTOM, children: [P("Bottom aligned")] }),
                                ],
                            }),
                            new d.TableRow({
                                height: { value: 1500, rule: d.HeightRule.EXACT },
                                children: [
                                    new d.TableCell({ verticalAlign: d.VerticalAlign.CENTER, children: [P("Centred in an exact row", { alignment: d.AlignmentType.CENTER })] }),
                                    new d.TableCell({ textDirection: d.TextDirection.BOTTOM_TO_TOP_LEFT_TO_RIGHT, children: [P("Rotated")] }),
                                ],
                            }),
                        ],
                    }),
                    body(50, 3),
                    P("Table aligned centre with indent", { heading: d.HeadingLevel.HEADING_2 }),
                    new d.Table({
                        alignment: d.AlignmentType.CENTER,
                        columnWidths: [1500, 1500, 1500],
                        rows: Array.from({ length: 3 }, (_, r) => new d.TableRow({ children: [0, 1, 2].map((c) => cell(`${r},${c}`)) })),
                    }),
                    new d.Table({
                        indent: { size: 1440, type: d.WidthType.DXA },
                        columnWidths: [2500, 2500],
                        rows: Array.from({ length: 2 }, (_, r) => new d.TableRow({ children: [0, 1].map((c) => cell(`indented ${r},${c}`)) })),
                    }),
                    body(40, 5),
                ],
            },
        ],
    });

(async () => {
    let failed = 0;
    for (const [name, make] of Object.entries(docs)) {
        try {
            await save(name, make());
        } catch (e) {
            failed++;
            console.error(`npm_${name}: ${e.message}`);
        }
    }
    process.exit(failed ? 1 : 0);
})();
