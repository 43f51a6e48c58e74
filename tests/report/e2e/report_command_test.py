#!/usr/bin/python3
"""`quarn report` end to end, judged by independent readers.

The templates and the shop database come from tests/data/report/make_fixtures.py, which also
computed the expected texts from the rows with plain sqlite3 (end_to_end_reports.json). Each report
is written as DOCX (read back by python3-docx: texts in document order, tables and their rows,
inline pictures) and as PDF (qpdf --check, pdftotext's text holding the expected texts in order,
pdfinfo's page count equal to `quarn render` of the DOCX output). Then the command's messages, exit
codes, progress lines and refusals, and that the database's bytes never change.

    report_command_test.py QUARN    (exits 77 when python3-docx, qpdf or poppler is missing)
"""
import hashlib
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

QUARN = None
HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data", "report"))
with open(os.path.join(DATA, "end_to_end_reports.json"), encoding="utf-8") as f:
    EXPECTED = json.load(f)
SHOP = os.path.join(DATA, "orders_with_items.sqlite")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def run(*args, env=None, timeout=300, cwd=None):
    e = dict(os.environ)
    if env:
        e.update(env)
    return subprocess.run([QUARN, *args], capture_output=True, text=True, env=e, timeout=timeout, cwd=cwd)


def report(template, out, *extra, data=SHOP, env=None):
    return run("report", os.path.join(DATA, template) if os.sep not in template else template, data, out, *extra,
               env=env)


def docx_items(path):
    """Non-empty paragraph texts in document order (a page break, which python-docx reads as a
    line end, not included), table cells row by row; the tables' row counts; the inline
    pictures."""
    import docx
    from docx.table import Table
    from docx.text.paragraph import Paragraph
    d = docx.Document(path)
    items, tables = [], []

    def walk(parent, element):
        for child in element.iterchildren():
            tag = child.tag.rsplit("}", 1)[-1]
            if tag == "p":
                text = Paragraph(child, parent).text.rstrip("\n")
                if text.strip():
                    items.append(text)
            elif tag == "tbl":
                table = Table(child, parent)
                tables.append(len(table.rows))
                for row in table.rows:
                    for tc in row._tr.tc_lst:
                        walk(parent, tc)

    walk(d, d.element.body)
    return items, tables, len(d.inline_shapes)


def page_breaks(path):
    import docx
    from docx.oxml.ns import qn
    body = docx.Document(path).element.body
    return sum(1 for br in body.iter(qn("w:br")) if br.get(qn("w:type")) == "page")


def matches(items, expected):
    """Expected texts against the items; None stands for any one text."""
    if len(items) != len(expected):
        return False
    return all(e is None or e == i for i, e in zip(items, expected))


def normalized(text):
    return " ".join(text.split())


def pdf_text(path, page=None):
    # Layout mode keeps a table row on one line, so cells read row by row.
    args = ["pdftotext", "-layout", "-enc", "UTF-8"]
    if page:
        args += ["-f", str(page), "-l", str(page)]
    return subprocess.run(args + [path, "-"], capture_output=True, text=True, check=True).stdout


def pdf_pages(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


class Reports(unittest.TestCase):
    """The fixtures' reports as DOCX and PDF."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="quarn-report-")
        cls.shop_hash = sha256(SHOP)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def tearDown(self):
        self.assertEqual(sha256(SHOP), self.shop_hash, "the database's bytes changed")

    def out(self, name):
        return os.path.join(self.tmp, name)

    def generate(self, name, ext, *extra):
        out = self.out(name + ext)
        r = report(name + ".docx", out, *extra)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.exists(out))
        return out, r

    def check_pdf(self, pdf, docx_out, lines, pages=None):
        check = subprocess.run(["qpdf", "--check", pdf], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        text = normalized(pdf_text(pdf))
        at = 0
        for line in lines:
            if line is None:
                continue
            found = text.find(normalized(line), at)
            self.assertGreaterEqual(found, 0, "%r not found in order in the PDF text after %r" % (line, text[at:at + 80]))
            at = found + len(normalized(line))
        n = pdf_pages(pdf)
        if pages is not None:
            self.assertEqual(n, pages)
        # At 72 dpi, the PDF's own resolution, the layout rounds to the same pixels.
        shots = os.path.join(self.tmp, os.path.basename(pdf) + ".pages")
        r = run("render", docx_out, shots, "--dpi", "72")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len([f for f in os.listdir(shots) if f.endswith(".png")]), n,
                         "quarn render of the DOCX output paginates differently from its PDF")

    def check_template(self, name):
        exp = EXPECTED[name]
        docx_out, r = self.generate(name, ".docx")
        self.assertEqual(r.stderr, "")
        items, tables, pictures = docx_items(docx_out)
        self.assertTrue(matches(items, exp["lines"]), "\nread:     %r\nexpected: %r" % (items, exp["lines"]))
        self.assertEqual(tables, exp["tables"])
        self.assertEqual(pictures, exp["pictures"])
        if "pages" in exp:
            self.assertEqual(page_breaks(docx_out), exp["pages"] - 1)
        pdf, _ = self.generate(name, ".pdf")
        self.check_pdf(pdf, docx_out, exp["lines"], exp.get("pages"))
        return docx_out, pdf

    def test_invoice_per_order(self):
        # A page per invoice (page breaks every record), the item rows and totals of each order.
        self.check_template("invoice_per_order")

    def test_orders_grouped_by_country(self):
        # Group headers and footers (count, sum) per country, masked amounts, grand totals once.
        self.check_template("orders_grouped_by_country")

    def test_fill_table_form(self):
        # Three copies of the form: the row band fills the empty rows and restarts the report at
        # the row of text.
        self.check_template("fill_table_form")

    def test_cover_sub_pages(self):
        # The sub page declared last first, each on a page of its own; the sub page's table is
        # kept and its page count filled in.
        docx_out, pdf = self.check_template("cover_sub_pages")
        items, _, _ = docx_items(docx_out)
        self.assertNotIn("%%pages%%", " ".join(items))
        self.assertRegex(items[3], r"^\d+$")
        for page, start in enumerate(EXPECTED["cover_sub_pages"]["page_starts"], 1):
            self.assertTrue(normalized(pdf_text(pdf, page)).startswith(start), "page %d" % page)

    def test_page_bands_and_character_formulas(self):
        # Page footers and headers around every third record's page break; the switches' formulas
        # decide each record's character properties.
        docx_out, _ = self.check_template("page_bands_and_character_formulas")
        import docx
        exp = EXPECTED["page_bands_and_character_formulas"]
        runs = [r for p in docx.Document(docx_out).paragraphs for r in p.runs]
        for want in exp["customer_runs"]:
            with self.subTest(customer=want["text"]):
                run = next(r for r in runs if r.text == want["text"])
                self.assertEqual(bool(run.bold), want["bold"])
                self.assertEqual(str(run.font.color.rgb), want["color"])
                self.assertEqual(run.font.size.pt, want["size"])
        countries = [r for r in runs if r.text in ("DE", "FR", "IT", "US")]
        self.assertEqual(len(countries), len(exp["customer_runs"]))
        self.assertTrue(all(r.italic and r.font.name == exp["country_font"] for r in countries))

    def test_other_formats(self):
        # The same report through the converter's other writers.
        lines = EXPECTED["orders_grouped_by_country"]["lines"]
        txt, _ = self.generate("orders_grouped_by_country", ".txt")
        with open(txt, encoding="utf-8-sig", newline="") as f:
            self.assertEqual([l for l in f.read().split("\r\n") if l.strip()], lines)
        for ext in (".rtf", ".html"):
            out, _ = self.generate("orders_grouped_by_country", ext)
            self.assertGreater(os.path.getsize(out), 0)
        # RTF read back by our own reader keeps the texts.
        back = self.out("grouped_back.txt")
        r = run("convert", self.out("orders_grouped_by_country.rtf"), back)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(back, encoding="utf-8-sig", newline="") as f:
            self.assertEqual([l for l in f.read().split("\r\n") if l.strip()], lines)

    def test_parameters(self):
        runs = EXPECTED["orders_of_country"]["runs"]
        for country, lines in runs.items():
            with self.subTest(country=country):
                out = self.out("country.docx")
                if os.path.exists(out):
                    os.remove(out)
                r = report("orders_of_country.docx", out, "--param", "country=" + country)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(docx_items(out)[0], lines)
        # A parameter the query binds but nobody set: named in the error, nothing written.
        out = self.out("unset.docx")
        r = report("orders_of_country.docx", out)
        self.assertEqual(r.returncode, 1)
        self.assertIn(":country", r.stderr)
        self.assertTrue(r.stderr.startswith("quarn: report: "), r.stderr)
        self.assertFalse(os.path.exists(out))

    def test_warnings_and_refused_templates(self):
        out = self.out("warned.docx")
        r = report("field_missing_from_data.docx", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr.splitlines(), EXPECTED["field_missing_from_data"]["warnings"])
        self.assertTrue(os.path.exists(out))

        # Refused templates: every error listed under the refusal, nothing written.
        out = self.out("refused.pdf")
        for template, errors in [
            ("duplicate_band_names", EXPECTED["duplicate_band_names"]["errors"]),
            ("reversed_band_range", ['error 4507: Band "Backwards" has no end: no end of its comment\'s range follows its start, so it covers no text; select the band\'s whole text and comment on the selection']),
            ("band_leaving_its_table",
             ["error 4501: Invalid report band comment. Start and end must be on the same table row."]),
            ("formulas_that_do_not_compile", [re.compile(r"error 40\d\d: .+")] * 2),
        ]:
            with self.subTest(template=template):
                r = report(template + ".docx", out)
                self.assertEqual(r.returncode, 1)
                lines = r.stderr.splitlines()
                self.assertEqual(lines[0], "quarn: report: Can not create report, there are errors")
                self.assertEqual(len(lines), len(errors) + 1, r.stderr)
                for line, want in zip(lines[1:], errors):
                    if isinstance(want, str):
                        self.assertEqual(line, want)
                    else:
                        self.assertRegex(line, want)
                self.assertFalse(os.path.exists(out))

        r = report("band_printing_itself.docx", out)
        self.assertEqual((r.returncode, r.stderr.splitlines()), (1, [EXPECTED["band_printing_itself"]["failure"]]))
        self.assertFalse(os.path.exists(out))

        r = report("band_parent_cycle.docx", out)
        self.assertEqual(r.returncode, 1)
        lines = r.stderr.splitlines()
        self.assertEqual(lines[0], "quarn: report: Can not create report, there are errors")
        self.assertTrue(lines[1:] and all(l.startswith("error 4500: ") for l in lines[1:]), r.stderr)
        self.assertFalse(os.path.exists(out))


MASTER_DETAIL = os.path.join(DATA, "master_detail.sqlite")


class TemplateMistakes(unittest.TestCase):
    """The mistakes of make_mistake_fixtures.py are explained, not left to guess."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="quarn-report-mistakes-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_warnings_come_before_the_failure_they_explain(self):
        out = os.path.join(self.tmp, "misspelt.txt")
        r = report("mistake_misspelt_dataset.docx", out, data=MASTER_DETAIL)
        self.assertEqual(r.returncode, 1)
        lines = r.stderr.splitlines()
        hint = 'quarn: report: warning 3508: Unknown parameter "datset" in band "Orders" (did you mean "dataset"?)'
        self.assertIn(hint, lines)
        # The band without its data set draws no warnings about the data set Params in its stead,
        # and the detail band left without a master says so (never an SQL parameter's name).
        self.assertFalse([l for l in lines if "Params" in l], lines)
        self.assertEqual(lines[-1], 'error 4506: Band "Items" reads the data set "ItemsOfOrder", whose records '
                         'follow the current record of "CustomerOrders", but no band around it loops over '
                         '"CustomerOrders": put the band\'s range inside a band with "dataset: CustomerOrders", '
                         'or name such a band with "parentband:"')
        self.assertLess(lines.index(hint), len(lines) - 1)
        self.assertFalse(os.path.exists(out))

    def test_misspelt_switches_name_the_nearest_known_one(self):
        out = os.path.join(self.tmp, "parent.txt")
        r = report("mistake_misspelt_parentband.docx", out, data=MASTER_DETAIL)
        # Without its parent the band's query has no customer to read: refused, not run on
        # whichever customer happened to be current.
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stderr.splitlines(), [
            'quarn: report: warning 3508: Unknown parameter "parentbnd" in band "Orders" (did you mean "parentband"?)',
            "quarn: report: Can not create report, there are errors",
            'error 4506: Band "Orders" reads the data set "CustomerOrders", whose records follow the current '
            'record of "customers", but no band around it loops over "customers": put the band\'s range inside a '
            'band with "dataset: customers", or name such a band with "parentband:"'])
        out = os.path.join(self.tmp, "mask.txt")
        r = report("mistake_bad_mask_and_switch.docx", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr.splitlines(), [
            'quarn: report: warning 3513: Unknown field parameter "msk" (did you mean "mask"?)',
            'quarn: report: warning 3523: Mask "[Blue" of field "amount" shows no number: it has no digit '
            'placeholder (0, # or ?)'])

    def test_formula_errors_say_what_and_where(self):
        out = os.path.join(self.tmp, "formula.pdf")
        r = report("mistake_unclosed_parenthesis.docx", out, data=MASTER_DETAIL)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.splitlines(), [
            "quarn: report: Can not create report, there are errors",
            'error 4007: Error 4007: a closing parenthesis ")" is missing in formula '
            '"ROUND(Orders.total|sum, 2" (band "Summary")'])
        r = report("formulas_that_do_not_compile.docx", out)
        self.assertEqual(r.stderr.splitlines()[1:], [
            'error 4006: Error in formula: amount* (band "Rows")',
            'error 4007: Error 4007: a closing parenthesis ")" is missing in formula "SUM(amount" (band "Rows")'])
        self.assertFalse(os.path.exists(out))

    def test_silent_mistakes_are_warned_of_and_strict_fails(self):
        out = os.path.join(self.tmp, "silent.txt")
        r = report("mistake_silent.docx", out, data=MASTER_DETAIL)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stderr.splitlines()
        self.assertIn('quarn: report: warning 3525: Formula "name*id" gives #VALUE! in band "Customers", '
                      'table cell (row 1, column 1): it prints [???]', lines)
        self.assertIn('quarn: report: warning 3526: Switch "\\* mask #,##0.00" of field "id" has no colon and '
                      'is ignored: write "\\* mask: #,##0.00"', lines)
        self.assertIn('quarn: report: warning 3516: Unknown name "SUMM" in Formula "SUMM(id)" in band "Customers", '
                      'table cell (row 1, column 3)', lines)
        self.assertIn('quarn: report: warning 3516: Unknown name "idd" in Formula "Customers.idd|sum" in band '
                      '"Customers", table cell (row 1, column 4)', lines)
        # Each is said once, however many records print the field.
        self.assertEqual(len(lines), len(set(lines)), lines)
        os.remove(out)
        r = report("mistake_silent.docx", out, "--strict", data=MASTER_DETAIL)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.splitlines()[-1],
                         "quarn: report: --strict: %d warnings, the report is not written" % len(lines))
        self.assertFalse(os.path.exists(out))

    def test_misspelt_names_and_markers(self):
        out = os.path.join(self.tmp, "names.txt")
        r = report("mistake_misspelt_names.docx", out, data=MASTER_DETAIL)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr.splitlines(), [
            'quarn: report: warning 3500: Can not find Data Set "order" (did you mean "orders"?)',
            'quarn: report: warning 3511: Unknown band type "reportfooterr" in Band "Closing" '
            '(did you mean "reportfooter"?)',
            'quarn: report: warning 3509: Can not find parent band "Customer" (did you mean "Customers"?)'])
        r = report("mistake_misspelt_marker.docx", out, data=MASTER_DETAIL)
        self.assertEqual(r.stderr.splitlines(), [
            'quarn: report: warning 3524: Comment "-bnad" is no band: the first line of a band\'s comment is '
            '"-band"'])
        r = report("mistake_band_without_end.docx", out, data=MASTER_DETAIL)
        self.assertEqual(r.returncode, 1)
        self.assertIn('error 4507: Band "Open" has no end: no end of its comment\'s range follows its start, so it covers no text; select the band\'s whole text and comment on the selection', r.stderr.splitlines())

    def test_bad_data_names_its_table_column_and_row(self):
        out = os.path.join(self.tmp, "bad.txt")
        r = report("bad_number.docx", out, data=os.path.join(DATA, "bad_number.sqlite"))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.splitlines()[-1],
                         'quarn: report: payments: column "amount", row 2: \'two\' is not a valid floating point '
                         'value')
        self.assertFalse(os.path.exists(out))

    def test_the_guides_template_script(self):
        # The script printed in docs/reports.md turns a plain DOCX into a working template.
        import docx
        from docx.oxml import parse_xml
        from docx.oxml.ns import nsdecls
        with open(os.path.join(HERE, "..", "..", "..", "docs", "reports.md"), encoding="utf-8") as f:
            guide = f.read()
        script = re.search(r"```python\n(.*?)```", guide, re.S).group(1)
        path = os.path.join(self.tmp, "add_bands.py")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        d = docx.Document()
        d.add_paragraph("Customers")
        p = d.add_paragraph("Name: ")
        p._p.append(parse_xml('<w:fldSimple %s w:instr=" MERGEFIELD name "><w:r><w:t>NAME</w:t></w:r></w:fldSimple>'
                              % nsdecls("w")))
        d.add_paragraph("Not in a band")
        plain, template = os.path.join(self.tmp, "plain.docx"), os.path.join(self.tmp, "template.docx")
        d.save(plain)
        r = subprocess.run([sys.executable, path, plain, template,
                            "--band", "Customers", "Customers", "-band|name: Title|type: reportheader",
                            "--band", "NAME", "NAME", "-band|name: Rows|dataset: customers"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        out = os.path.join(self.tmp, "customers.txt")
        r = run("report", template, MASTER_DETAIL, out)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        with open(out, encoding="utf-8-sig") as f:
            lines = [l for l in f.read().splitlines() if l.strip()]
        con = sqlite3.connect("file:%s?mode=ro" % MASTER_DETAIL, uri=True)
        names = [n for (n,) in con.execute("SELECT name FROM customers ORDER BY rowid")]
        con.close()
        self.assertEqual(lines, ["Customers"] + ["Name: " + n for n in names])


class Command(unittest.TestCase):
    """Arguments, refusals and progress."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="quarn-report-cmd-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.tmp, name)

    def test_usage(self):
        r = run("report", "--help")
        self.assertEqual(r.returncode, 0)
        self.assertIn("usage: quarn report TEMPLATE.docx DATA.sqlite OUT [--param NAME=VALUE]...", r.stdout)
        self.assertIn("  report TEMPLATE.docx DATA.sqlite OUT [--param NAME=VALUE]...", run("--help").stdout)
        template = os.path.join(DATA, "invoice_per_order.docx")
        out = self.path("usage.docx")
        for args, message in [
            ([], "report needs TEMPLATE, DATA and OUT"),
            ([template, SHOP], "report needs TEMPLATE, DATA and OUT"),
            ([template, SHOP, out, "extra"], "report needs TEMPLATE, DATA and OUT"),
            ([template, SHOP, out, "--param"], "--param needs NAME=VALUE"),
            ([template, SHOP, out, "--param", "country"], "--param needs NAME=VALUE"),
            ([template, SHOP, out, "--param", "=FR"], "--param needs NAME=VALUE"),
            ([template, SHOP, out, "--param", "a b=FR"], "--param needs NAME=VALUE"),
            ([template, SHOP, out, "--pdfa"], "unknown option \"--pdfa\""),
        ]:
            with self.subTest(args=args):
                r = run("report", *args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertTrue(r.stderr.startswith("quarn: report: " + message), r.stderr)
                self.assertFalse(os.path.exists(out))

    def test_names_starting_with_a_dash(self):
        # After "--" every argument is a file, also one that looks like an option.
        r = run("report", os.path.join(DATA, "orders_of_country.docx"), "--param", "country=IT", "--", SHOP,
                "-it.txt", cwd=self.tmp)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.path("-it.txt"), encoding="utf-8-sig") as f:
            self.assertEqual(f.read().split(), "Orders of IT 6 Rossi Srl".split())

    def test_refused_inputs_and_outputs(self):
        template = os.path.join(DATA, "invoice_per_order.docx")
        rtf = self.path("template.rtf")
        with open(rtf, "w") as f:
            f.write("{\\rtf1\\ansi Invoice}")
        encrypted = self.path("encrypted.docx")
        with open(encrypted, "wb") as f:
            f.write(b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(504))
        plain = self.path("plain.docx")
        with open(plain, "w") as f:
            f.write("just text")
        own = self.path("own.docx")
        shutil.copy(template, own)
        own_db = self.path("own.sqlite")
        shutil.copy(SHOP, own_db)
        folder = self.path("folder.docx")
        os.mkdir(folder)
        link = self.path("link.docx")
        os.symlink(own, link)
        cases = [
            ((rtf, SHOP, self.path("a.docx")), "is an RTF document; a template must be a DOCX document"),
            ((encrypted, SHOP, self.path("a.docx")), "is a password-protected package"),
            ((plain, SHOP, self.path("a.docx")), "is not a DOCX document"),
            ((self.path("missing.docx"), SHOP, self.path("a.docx")), "Cannot open file"),
            ((template, os.path.join(DATA, "not_a_database.sqlite"), self.path("a.docx")),
             "is not a SQLite database (or it is encrypted)"),
            ((template, os.path.join(DATA, "truncated_master_detail.sqlite"), self.path("a.docx")), ""),
            ((template, self.tmp, self.path("a.docx")), "Not a regular file"),
            ((template, SHOP, self.path("a.odt")), "Do not know how to write file type \".ODT\""),
            ((own, SHOP, own), "is the template"),
            ((own, SHOP, link), "is the template"),
            ((template, own_db, own_db), "is the database"),
            ((template, SHOP, self.path("no/such/folder/a.docx")), "Cannot write file"),
            ((template, SHOP, folder), "Cannot write file"),
        ]
        if os.path.isdir("/sys/kernel"):
            # sysfs takes no new files, whoever asks (the tests may run as root).
            cases.append(((template, SHOP, "/sys/kernel/quarn_report.pdf"), "Cannot write file"))
        if os.geteuid() != 0:
            locked = self.path("locked")
            os.mkdir(locked, 0o500)
            cases.append(((template, SHOP, os.path.join(locked, "a.pdf")), "Cannot write file"))
        hashes = {p: sha256(p) for p in (own, own_db, SHOP)}
        for args, message in cases:
            with self.subTest(args=args):
                r = run("report", *args)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertTrue(r.stderr.startswith("quarn: report: "), r.stderr)
                self.assertIn(message, r.stderr)
                self.assertFalse(os.path.exists(self.path("a.docx")))
                self.assertFalse(os.path.exists(self.path("a.odt")))
        for p, h in hashes.items():
            self.assertEqual(sha256(p), h, p)
        self.assertEqual(sorted(f for f in os.listdir(self.tmp) if f.startswith(".")), [], "temporaries left")

    def test_query_sqlite_refuses(self):
        # A query naming a missing column: SQLite's reason under the data set's name, no OUT. The
        # query claims the name "orders" before the table does.
        db = self.path("broken_query.sqlite")
        shutil.copy(SHOP, db)
        con = sqlite3.connect(db)
        con.execute("INSERT INTO quarn_datasets VALUES ('orders', 'SELECT nosuch FROM items', NULL)")
        con.commit()
        con.close()
        out = self.path("broken.pdf")
        r = report("orders_grouped_by_country.docx", out, data=db)
        self.assertEqual(r.returncode, 1)
        self.assertIn("quarn: report: orders: no such column: nosuch", r.stderr)
        self.assertFalse(os.path.exists(out))

    def test_failed_report_keeps_existing_output(self):
        # A refused template leaves the previous report in place, byte for byte.
        out = self.path("kept.docx")
        with open(out, "wb") as f:
            f.write(b"previous report")
        r = report("duplicate_band_names.docx", out)
        self.assertEqual(r.returncode, 1)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"previous report")

    def test_progress(self):
        # A larger shop: records counted through the main band, the total from the table's count.
        db = self.path("big.sqlite")
        shutil.copy(SHOP, db)
        con = sqlite3.connect(db)
        con.execute("DELETE FROM items")
        rows = con.execute("SELECT customer, country, amount FROM orders ORDER BY id").fetchall()
        con.execute("DELETE FROM orders")
        n = 1500
        con.executemany("INSERT INTO orders (id, customer, country, amount) VALUES (?,?,?,?)",
                        [(i + 1,) + rows[i * len(rows) // n] for i in range(n)])
        con.commit()
        con.close()
        out = self.path("big.docx")
        r = report("orders_grouped_by_country.docx", out, data=db, env={"QUARN_REPORT_PROGRESS_INTERVAL": "0.0001"})
        self.assertEqual(r.returncode, 0, r.stderr)
        done = []
        for line in r.stderr.splitlines():
            m = re.fullmatch(r"quarn: report: (\d+)/(\d+) records", line)
            self.assertIsNotNone(m, line)
            self.assertEqual(int(m.group(2)), n)
            done.append(int(m.group(1)))
        self.assertGreaterEqual(len(done), 2)
        self.assertEqual(done, sorted(done))
        self.assertTrue(0 < done[0] and done[-1] <= n)
        # A query's records are not known before it runs: the lines count without a total.
        r = report("orders_of_country.docx", self.path("big_fr.docx"), "--param", "country=" + rows[-1][1], data=db,
                   env={"QUARN_REPORT_PROGRESS_INTERVAL": "0.0001"})
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stderr.splitlines()
        self.assertTrue(lines, "no progress")
        for line in lines:
            self.assertRegex(line, r"^quarn: report: \d+ records$")
        # The default interval: a report this small prints no progress at all.
        r = report("orders_grouped_by_country.docx", self.path("small.docx"))
        self.assertEqual((r.returncode, r.stderr), (0, ""))


class MasterAndDetail(unittest.TestCase):
    """customers <- orders by a foreign key (master_detail.sqlite), as a newcomer writes it."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="quarn-report-nesting-")
        con = sqlite3.connect("file:%s?mode=ro" % MASTER_DETAIL, uri=True)
        cls.customers = con.execute("SELECT id, name FROM customers ORDER BY rowid").fetchall()
        cls.orders = {cid: con.execute("SELECT id, total FROM orders WHERE customer_id = ? ORDER BY rowid",
                                       (cid,)).fetchall() for cid, _ in cls.customers}
        cls.all_orders = [r[0] for r in con.execute("SELECT id FROM orders ORDER BY rowid")]
        con.close()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def run_docx(self, template):
        out = os.path.join(self.tmp, template.replace(".docx", ".out.docx"))
        r = report(template, out, data=MASTER_DETAIL)
        self.assertEqual((r.returncode, r.stderr), (0, ""), template)
        return docx_items(out)

    def test_a_child_table_alone_lists_all_its_records(self):
        items, _, _ = self.run_docx("nest_top_level_detail.docx")
        self.assertEqual(items, ["Order %d" % i for i in self.all_orders])

    def test_a_band_inside_another_is_its_detail(self):
        expected = []
        for cid, name in self.customers:
            expected += ["Customer " + name] + ["Order %d" % oid for oid, _ in self.orders[cid]] + ["End of " + name]
        self.assertEqual(self.run_docx("nest_order_paragraphs_in_customer.docx")[0], expected)

    def test_a_row_band_inside_another_band_fills_a_table_per_record(self):
        expected, rows = [], []
        for cid, name in self.customers:
            expected += ["Customer " + name, "Order", "Total"]
            for oid, total in self.orders[cid]:
                expected += [str(oid), "%.2f" % total]
            expected += ["Sum", "%.2f" % sum(t for _, t in self.orders[cid]), "End of " + name]
            rows.append(len(self.orders[cid]) + 2)
        for template in ("nest_order_table_in_customer.docx", "nest_order_table_in_customer_parentband.docx"):
            items, tables, _ = self.run_docx(template)
            self.assertEqual(items, expected, template)
            self.assertEqual(tables, rows, template)

    def test_a_query_needing_its_master_is_refused_with_what_to_write(self):
        out = os.path.join(self.tmp, "lonely.txt")
        r = report("nest_query_detail_at_top.docx", out, data=MASTER_DETAIL)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.splitlines(), [
            "quarn: report: Can not create report, there are errors",
            'error 4506: Band "Lonely" reads the data set "CustomerOrders", whose records follow the current '
            'record of "customers", but no band around it loops over "customers": put the band\'s range inside a '
            'band with "dataset: customers", or name such a band with "parentband:"'])
        self.assertFalse(os.path.exists(out))


def main():
    global QUARN
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    QUARN = os.path.abspath(sys.argv.pop(1))
    try:
        import docx  # noqa: F401
    except ImportError:
        print("skipped: python3-docx is missing")
        return 77
    for tool in ("qpdf", "pdftotext", "pdfinfo"):
        if not shutil.which(tool):
            print("skipped: %s is missing" % tool)
            return 77
    result = unittest.main(exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
