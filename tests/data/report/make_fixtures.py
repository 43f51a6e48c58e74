#!/usr/bin/env python3
"""Writes the SQLite fixtures of the data-set tests and what Python reads from them.

The databases need only the standard library: sqlite3 makes them, zlib and struct the PNG
pictures stored in blobs. The form-fill document is made with python3-docx (Debian's package,
through its low-level XML, as it has no form-field API); without it that document is left as it is. Next to the databases it writes expected_values.json: every value of every row as
Python reads it (texts, numbers, blob SHA-256, dates as day serials counted from 1899-12-30),
and the detail rows each master row has, as Python's own queries return them.

Run from anywhere: python3 tests/data/report/make_fixtures.py
"""
import hashlib
import json
import math
import os
import sqlite3
import struct
import zlib
from datetime import datetime, time, timezone

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, rgb):
    """A small opaque PNG of one colour."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


EPOCH = datetime(1899, 12, 30)


def to_serial(linear):
    """Days from 1899-12-30; before it the time of day is the fraction's magnitude (-1.25 is
    1899-12-29 06:00, which counts -0.75 days)."""
    if linear >= 0:
        return linear
    day = math.floor(linear)
    frac = linear - day
    return float(day) if frac == 0 else day - frac


def serial_of(value):
    """The day serial of a date column's value as SQLite stores dates: a Julian day number, or an
    ISO 8601 text (a time alone is a time on day 0). None when the value is no date."""
    if isinstance(value, (int, float)):
        return to_serial(value - 2415018.5)
    if not isinstance(value, str):
        return None
    text = value.strip()
    try:
        if len(text) >= 5 and text[2] == ":":
            t = time.fromisoformat(text)
            return (t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6) / 86400
        dt = datetime.fromisoformat(text)
    except ValueError:
        try:
            return to_serial(float(text) - 2415018.5)
        except ValueError:
            return None
    if dt.tzinfo is not None:
        dt = dt.astimezone(timezone.utc).replace(tzinfo=None)
    delta = dt - EPOCH
    return to_serial(delta.days + (delta.seconds + delta.microseconds / 1e6) / 86400)


def cell(value, declared):
    """What the tests compare a field with."""
    if value is None:
        return {"null": True}
    decl = (declared or "").upper()
    if any(k in decl for k in ("DATE", "TIME")) and "BOOL" not in decl:
        s = serial_of(value)
        if s is not None:
            return {"serial": s}
    if isinstance(value, bytes):
        return {"sha256": hashlib.sha256(value).hexdigest(), "size": len(value)}
    if isinstance(value, int):
        return {"int": value}
    if isinstance(value, float):
        return {"float": value}
    return {"text": value}


def fresh(name):
    path = os.path.join(HERE, name)
    for suffix in ("", "-journal", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    return path


def dump_table(con, table):
    cur = con.execute('SELECT * FROM "%s"' % table.replace('"', '""'))
    declared = [r[2] for r in con.execute("SELECT * FROM pragma_table_info(?)", (table,))]
    names = [d[0] for d in cur.description]
    rows = [[cell(v, declared[i] if i < len(declared) else "") for i, v in enumerate(row)] for row in cur]
    return {"columns": names, "declared": declared, "rows": rows}


def finish(con):
    con.commit()
    con.execute("PRAGMA journal_mode = DELETE")
    con.close()


def every_column_type(expected):
    path = fresh("every_column_type.sqlite")
    con = sqlite3.connect(path)
    con.execute(
        "CREATE TABLE every_type (i INTEGER, si SMALLINT, ti TINYINT, bi BIGINT, r REAL, d DOUBLE, "
        "n NUMERIC, dec DECIMAL(10,2), t TEXT, vc VARCHAR(20), c CHAR(5), cl CLOB, b BLOB, bo BOOLEAN, "
        "da DATE, dt DATETIME, ts TIMESTAMP, tm TIME, untyped)")
    picture = png(3, 2, (200, 30, 10))
    rows = [
        (1, 2, 3, 9007199254740993, 1.5, -0.1, 12, 3.25, "plain", "Grüße", "abc", "memo\nline", picture, 1,
         "2024-02-29", "2024-02-29 13:45:30", "2024-02-29T13:45:30.250", "06:30", "free"),
        (-9223372036854775808, -32768, -128, 9223372036854775807, 1e300, 5e-324, 1.0e-7, -0.5,
         "日本語 😀", "", "", "", b"", 0,
         "1899-12-29", "1899-12-29 06:00", 2460000.5, "23:59:59", 42),
        (None, None, None, None, None, None, None, None, None, None, None, None, None, None,
         None, None, None, None, None),
        (0, 0, 0, 0, 0.0, 0.0, 0, 0, "tab\there \"quoted\" 'single'", "x' OR '1'='1", "a\x00b", "",
         bytes(range(256)), 1,
         "not a date", "2024-01-05 10:00:00+02:00", "2000-01-01 00:00:00Z", 2451545, b"\x00\xff"),
        (7, 7, 7, 7, 7.0, 7.0, "seven", "7.5", "1e3", "12", "True", "text", "text in a blob column", 0,
         "1600-02-29", "9999-12-31 23:59:59", 0, "12:00:00.500", 1.25),
    ]
    con.executemany("INSERT INTO every_type VALUES (%s)" % ",".join("?" * 19), rows)
    finish(con)
    con = sqlite3.connect(path)
    expected["every_column_type"] = dump_table(con, "every_type")
    con.close()


def master_detail(expected):
    """A shop: customers -> orders -> items, a composite key, a self-reference, a cycle, a key to a
    table that does not exist, views, and queries."""
    path = fresh("master_detail.sqlite")
    con = sqlite3.connect(path)
    con.executescript("""
        CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, country TEXT, logo BLOB);
        CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers(id),
                             placed DATE, total REAL, UNIQUE (id, customer_id));
        CREATE TABLE items (order_id INTEGER REFERENCES orders, line INTEGER, product TEXT, qty INTEGER);
        CREATE TABLE shipments (order_id INTEGER, customer_id INTEGER, carrier TEXT,
                                FOREIGN KEY (order_id, customer_id) REFERENCES orders(id, customer_id));
        CREATE TABLE employees (id INTEGER PRIMARY KEY, name TEXT,
                                manager_id INTEGER REFERENCES employees(id));
        CREATE TABLE chicken (id INTEGER PRIMARY KEY, egg_id INTEGER REFERENCES egg(id));
        CREATE TABLE egg (id INTEGER PRIMARY KEY, chicken_id INTEGER REFERENCES chicken(id));
        CREATE TABLE orphans (id INTEGER, lost_id INTEGER REFERENCES nowhere(id));
        CREATE VIEW big_orders AS SELECT o.id, c.name, o.total FROM orders o JOIN customers c
                                  ON c.id = o.customer_id WHERE o.total >= 100;
        CREATE TABLE quarn_datasets (name TEXT, sql TEXT, master TEXT);
    """)
    con.executemany("INSERT INTO customers VALUES (?,?,?,?)", [
        (1, "Ada", "UK", png(2, 2, (0, 0, 255))), (2, "Grace", "US", None), (3, "Edsger", "NL", png(1, 1, (0, 255, 0))),
        (4, "x' OR '1'='1", "UK", None)])
    con.executemany("INSERT INTO orders VALUES (?,?,?,?)", [
        (10, 1, "2024-01-05", 120.5), (11, 1, "2024-02-10", 30.0), (12, 2, "2023-12-24", 999.99),
        (13, None, "2024-03-01", 5.0)])
    con.executemany("INSERT INTO items VALUES (?,?,?,?)", [
        (10, 1, "pen", 3), (10, 2, "ink", 1), (12, 1, "desk", 1), (11, 1, "paper", 500)])
    con.executemany("INSERT INTO shipments VALUES (?,?,?)", [(10, 1, "post"), (12, 2, "van"), (12, 1, "wrong")])
    con.executemany("INSERT INTO employees VALUES (?,?,?)", [(1, "Boss", None), (2, "Mid", 1), (3, "Low", 2)])
    con.executemany("INSERT INTO chicken VALUES (?,?)", [(1, 1)])
    con.executemany("INSERT INTO egg VALUES (?,?)", [(1, 1)])
    con.executemany("INSERT INTO orphans VALUES (?,?)", [(1, 1)])
    con.executemany("INSERT INTO quarn_datasets VALUES (?,?,?)", [
        ("ByCountry", "SELECT name FROM customers WHERE country = :Country ORDER BY name", None),
        ("CustomerOrders", "SELECT id, total FROM orders WHERE customer_id = @id ORDER BY id", "customers"),
        ("ItemsOfOrder", "SELECT product, qty FROM items WHERE order_id = @ID ORDER BY line", "CustomerOrders"),
        ("Employees", "SELECT count(*) AS n FROM employees", None),
        ("LoopA", "SELECT 1 AS a", "LoopB"),
        ("LoopB", "SELECT 2 AS b", "LoopA"),
    ])
    finish(con)

    con = sqlite3.connect(path)
    q = lambda sql, *args: [list(r) for r in con.execute(sql, args)]
    tree = {}
    for (cid, name) in q("SELECT id, name FROM customers"):
        orders = []
        for (oid, total) in q("SELECT id, total FROM orders WHERE customer_id = ? ORDER BY id", cid):
            items = q("SELECT product, qty FROM items WHERE order_id = ? ORDER BY line", oid)
            orders.append({"id": oid, "total": total, "items": items})
        tree[name] = orders
    expected["master_detail"] = {
        "customer_orders_items": tree,
        "by_country": {c: [r[0] for r in q("SELECT name FROM customers WHERE country = ? ORDER BY name", c)]
                       for c in ("UK", "US", "NL", "x' OR '1'='1")},
        "shipments_of_order": {str(oid): [r[0] for r in q(
            "SELECT s.carrier FROM shipments s WHERE s.order_id = ? AND s.customer_id = "
            "(SELECT customer_id FROM orders WHERE id = ?)", oid, oid)] for (oid,) in q("SELECT id FROM orders")},
        "big_orders": q("SELECT * FROM big_orders"),
        "customers": dump_table(con, "customers"),
    }
    con.close()


def hostile_identifiers(expected):
    """Names made of quotes, brackets, blanks, SQL and other scripts; a table named like the
    parameter root."""
    path = fresh("hostile_identifiers.sqlite")
    con = sqlite3.connect(path)
    parent = 'a"b; DROP TABLE x; --'
    child = "[child] `of` 'it'"
    con.execute('CREATE TABLE "%s" ("id""" INTEGER PRIMARY KEY, "na me" TEXT)' % parent.replace('"', '""'))
    con.execute('CREATE TABLE "%s" ("par""ent" INTEGER REFERENCES "%s"("id"""), "ünï" TEXT)'
                % (child.replace('"', '""'), parent.replace('"', '""')))
    con.execute('CREATE TABLE "Params" (x INTEGER)')
    con.execute('CREATE TABLE "x" (y INTEGER)')
    con.execute('CREATE VIEW "view with ""quotes""" AS SELECT "na me" AS "the name" FROM "%s"'
                % parent.replace('"', '""'))
    con.executemany('INSERT INTO "%s" VALUES (?,?)' % parent.replace('"', '""'), [(1, "one"), (2, "two")])
    con.executemany('INSERT INTO "%s" VALUES (?,?)' % child.replace('"', '""'), [(1, "a"), (1, "b"), (2, "c")])
    con.execute('INSERT INTO "Params" VALUES (5)')
    con.execute('INSERT INTO "x" VALUES (6)')
    finish(con)
    con = sqlite3.connect(path)
    expected["hostile_identifiers"] = {
        "parent": parent, "child": child,
        "children": {str(i): [r[0] for r in con.execute(
            'SELECT "ünï" FROM "%s" WHERE "par""ent" = ?' % child.replace('"', '""'), (i,))] for i in (1, 2)},
    }
    con.close()


def refused_and_runaway_queries(expected):
    """Queries that are not one read-only SELECT, that name what is missing, that never end."""
    path = fresh("refused_and_runaway_queries.sqlite")
    con = sqlite3.connect(path)
    con.executescript("""
        CREATE TABLE t (a INTEGER);
        INSERT INTO t VALUES (1), (2);
        CREATE TABLE quarn_datasets (name TEXT, sql TEXT, master TEXT);
    """)
    rows = [
        ("Deletes", "DELETE FROM t"),
        ("Inserts", "INSERT INTO t VALUES (3) RETURNING a"),
        ("TwoStatements", "SELECT a FROM t; DELETE FROM t"),
        ("Pragma", "PRAGMA writable_schema = ON"),
        ("Attach", "ATTACH DATABASE 'other.db' AS other"),
        ("Explain", "EXPLAIN SELECT a FROM t"),
        ("Begin", "BEGIN IMMEDIATE"),
        ("CreatesTable", "CREATE TABLE u (b)"),
        ("LoadsExtension", "SELECT load_extension('libm.so')"),
        ("Unnamed", "SELECT a FROM t WHERE a = ?"),
        ("MissingTable", "SELECT * FROM nowhere"),
        ("MissingColumn", "SELECT no_such_column FROM t"),
        ("MissingParam", "SELECT a FROM t WHERE a = :NotGiven"),
        ("Runaway", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c"),
        ("Fine", "SELECT a FROM t ORDER BY a; -- a comment after it is fine"),
        ("FineWith", "WITH two AS (SELECT a FROM t) SELECT count(*) AS n FROM two"),
    ]
    con.executemany("INSERT INTO quarn_datasets VALUES (?, ?, NULL)", rows)
    finish(con)


def broken_files():
    """A truncated database and a file that is no database at all."""
    with open(os.path.join(HERE, "master_detail.sqlite"), "rb") as f:
        whole = f.read()
    with open(fresh("truncated_master_detail.sqlite"), "wb") as f:
        f.write(whole[: len(whole) // 3])
    with open(fresh("not_a_database.sqlite"), "wb") as f:
        f.write(b"This is plain text, not a database.\n" * 40)


def form_fields_and_bookmarks(expected):
    """Legacy text form fields and bookmarks, as a form letter holds them."""
    try:
        import docx
        from docx.oxml import OxmlElement
        from docx.oxml.ns import qn
    except ImportError:
        print("python3-docx is missing: form_fields_and_bookmarks.docx left as it is")
        old = os.path.join(HERE, "expected_values.json")
        if os.path.exists(old):
            with open(old, encoding="utf-8") as f:
                kept = json.load(f).get("form_fields_and_bookmarks")
            if kept is not None:
                expected["form_fields_and_bookmarks"] = kept
        return

    def el(tag, **attrs):
        e = OxmlElement(tag)
        for k, v in attrs.items():
            e.set(qn("w:" + k), v)
        return e

    def run_with(paragraph, child):
        r = el("w:r")
        r.append(child)
        paragraph._p.append(r)

    def form_field(paragraph, name, result):
        begin = el("w:fldChar", fldCharType="begin")
        ff = el("w:ffData")
        ff.append(el("w:name", val=name))
        ff.append(el("w:enabled"))
        ff.append(el("w:calcOnExit", val="0"))
        ff.append(el("w:textInput"))
        begin.append(ff)
        run_with(paragraph, begin)
        instr = el("w:instrText")
        instr.set(qn("xml:space"), "preserve")
        instr.text = " FORMTEXT "
        run_with(paragraph, instr)
        run_with(paragraph, el("w:fldChar", fldCharType="separate"))
        paragraph.add_run(result)
        run_with(paragraph, el("w:fldChar", fldCharType="end"))

    bookmark_id = [0]

    def bookmark(paragraph, name, text):
        bookmark_id[0] += 1
        paragraph._p.append(el("w:bookmarkStart", id=str(bookmark_id[0]), name=name))
        paragraph.add_run(text)
        paragraph._p.append(el("w:bookmarkEnd", id=str(bookmark_id[0])))

    d = docx.Document()
    fields = [("F__NAME", "old name"), ("F__CITY", "old city"), ("F__AGE", "41"), ("F_OTHER", "keep me")]
    for name, result in fields:
        p = d.add_paragraph(name + ": ")
        form_field(p, name, result)
    marks = [("B__NAME", "old name"), ("B__CITY", "old city")]
    for name, text in marks:
        p = d.add_paragraph("Bookmark " + name + ": ")
        bookmark(p, name, text)
    d.save(os.path.join(HERE, "form_fields_and_bookmarks.docx"))
    expected["form_fields_and_bookmarks"] = {"fields": dict(fields), "bookmarks": dict(marks)}


# --- end-to-end reports -----------------------------------------------------------------------
#
# One shop database and the templates `quarn report` fills from it. Every expected text is computed
# here from the rows with plain sqlite3 and Python's own formatting (masks "#,##0.00" as
# "{:,.2f}", "0.00" as "{:.2f}", "0" as "{:.0f}"), so the report engine is judged by what the data
# says, not by what it printed before. Written to end_to_end_reports.json:
#   lines     the non-empty texts in document order: body paragraphs, and the paragraphs of table
#             cells row by row
#   tables    the number of tables, and for each its row count
#   pictures  inline pictures
#   pages     pages of the PDF where the template fixes them (page breaks between records)
# plus per-run expectations (parameters, warnings, errors).

ORDERS = [  # id, customer, country, has a logo
    (1, "Becker GmbH", "DE", True), (2, "Schulz KG", "DE", False), (3, "Dupont SA", "FR", True),
    (4, "Martin SARL", "FR", False), (5, "Lef\u00e8vre & Fils", "FR", False), (6, "Rossi Srl", "IT", False),
    (7, "Acme Corp", "US", True), (8, "Globex Inc", "US", False),
]
PRODUCTS = [("Widget", 12.50), ("Gadget", 7.25), ("Sprocket", 199.00), ("Flange", 45.90), ("Bolt", 0.35)]


def money(v):
    return "{:,.2f}".format(v)


def orders_with_items():
    """The shop: orders (with a logo for some) and their items, in country order, and a query of
    one country's orders bound to the parameter :country."""
    path = fresh("orders_with_items.sqlite")
    con = sqlite3.connect(path)
    con.executescript("""
        CREATE TABLE orders (id INTEGER PRIMARY KEY, customer TEXT, country TEXT, amount REAL, logo BLOB);
        CREATE TABLE items (id INTEGER PRIMARY KEY, order_id INTEGER REFERENCES orders(id), product TEXT,
                            qty INTEGER, price REAL);
        CREATE TABLE quarn_datasets (name TEXT, sql TEXT, master TEXT);
    """)
    item_id = 0
    for oid, customer, country, has_logo in ORDERS:
        amount = 0.0
        for k in range(1 + oid % 4):
            product, price = PRODUCTS[(oid + k) % len(PRODUCTS)]
            qty = 1 + (oid * 3 + k) % 7
            item_id += 1
            con.execute("INSERT INTO items VALUES (?,?,?,?,?)", (item_id, oid, product, qty, price))
            amount += qty * price
        logo = png(6, 4, (40 * oid % 256, 90, 200)) if has_logo else None
        con.execute("INSERT INTO orders VALUES (?,?,?,?,?)", (oid, customer, country, round(amount, 2), logo))
    con.executemany("INSERT INTO quarn_datasets VALUES (?,?,NULL)", [
        ("OrdersOfCountry", "SELECT id, customer, amount FROM orders WHERE country = :country ORDER BY id"),
        ("FormItems", "SELECT product, qty FROM items ORDER BY id LIMIT 7"),
    ])
    finish(con)
    return sqlite3.connect("file:%s?mode=ro" % path, uri=True)


def page_break(p):
    from docx.oxml import parse_xml
    from docx.oxml.ns import nsdecls
    p.append(parse_xml('<w:r %s><w:br w:type="page"/></w:r>' % nsdecls("w")))


def add_table(t, rows, cols):
    """A table placed at the end of the body (before the section properties)."""
    table = t.doc.add_table(rows=rows, cols=cols)
    table.style = "Table Grid"
    body = t.doc.element.body
    body.remove(table._tbl)
    body.insert(len(body) - 1, table._tbl)
    return table


def cell_para(table, r, c):
    return table.cell(r, c).paragraphs[0]._p


def invoice_per_order(con, Template):
    """One invoice per order, a page each: the logo, a table of the items (a row band under the
    order band) with its total, and a closing line counting the items."""
    t = Template()
    p1 = t.para()
    inv = t.comment_start(p1, ["-band", "name: Invoice", "dataset: orders", "pagebreaks: true", "maxpageloops: 1"])
    t.simple_field(p1, "logo")
    t.text(p1, "Invoice ")
    t.simple_field(p1, "id")
    t.text(p1, " for ")
    t.simple_field(p1, "customer")
    p2 = t.para()
    t.text(p2, "Country: ")
    t.complex_field(p2, "country")
    t.comment_end(p2, inv)
    table = add_table(t, 3, 4)
    for c, head in enumerate(["Product", "Qty", "Price", "Amount"]):
        t.text(cell_para(table, 0, c), head)
    first, last = cell_para(table, 1, 0), cell_para(table, 1, 3)
    lines = t.comment_start(first, ["-band", "name: Lines", "parentband: Invoice", "dataset: items"])
    t.simple_field(first, "product")
    t.simple_field(cell_para(table, 1, 1), "qty")
    t.simple_field(cell_para(table, 1, 2), "price", "\\* mask: 0.00")
    t.complex_field(last, "=qty*price", "\\* name: LineAmount \\* mask: #,##0.00", kind="formula")
    t.comment_end(last, lines)
    t.text(cell_para(table, 2, 0), "Total")
    t.complex_field(cell_para(table, 2, 3), "=Lines.LineAmount|sum", "\\* mask: #,##0.00", kind="formula")
    p3 = t.para()
    end = t.comment_start(p3, ["-band", "name: InvoiceEnd", "parentband: Invoice"])
    t.text(p3, "Thank you for your order of ")
    t.complex_field(p3, "=Lines.qty|count", "\\* mask: 0", kind="formula")
    t.text(p3, " items.")
    t.comment_end(p3, end)
    t.write_docx(os.path.join(HERE, "invoice_per_order.docx"))

    out, rows = [], []
    for oid, customer in con.execute("SELECT id, customer FROM orders ORDER BY id"):
        country = con.execute("SELECT country FROM orders WHERE id = ?", (oid,)).fetchone()[0]
        out += ["Invoice %d for %s" % (oid, customer), "Country: " + country, "Product", "Qty", "Price", "Amount"]
        items = con.execute("SELECT product, qty, price FROM items WHERE order_id = ? ORDER BY id", (oid,)).fetchall()
        total = 0.0
        for product, qty, price in items:
            out += [product, str(qty), "{:.2f}".format(price), money(qty * price)]
            total += qty * price
        out += ["Total", money(total), "Thank you for your order of %d items." % len(items)]
        rows.append(len(items) + 2)
    logos = con.execute("SELECT count(*) FROM orders WHERE logo IS NOT NULL").fetchone()[0]
    n = con.execute("SELECT count(*) FROM orders").fetchone()[0]
    return {"data": "orders_with_items.sqlite", "lines": out, "tables": rows, "pictures": logos, "pages": n}


def orders_grouped_by_country(con, Template):
    """A title, a group per country (header, order lines with masked amounts, a footer with the
    group's count and sum) and grand totals in the report footer."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Title", "type: reportheader"])
    t.text(p, "Orders by country")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: CountryHead", "type: groupheader", "condition: orders.country"])
    t.text(p, "Country ")
    t.simple_field(p, "orders.country")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: OrderRows", "dataset: orders"])
    t.text(p, "Order ")
    t.simple_field(p, "id")
    t.text(p, ": ")
    t.simple_field(p, "customer")
    t.text(p, ", ")
    t.simple_field(p, "amount", "\\* mask: #,##0.00")
    t.text(p, " net, ")
    t.complex_field(p, "=amount*1.19", "\\* name: gross \\* mask: #,##0.00", kind="formula")
    t.text(p, " gross")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: CountryFoot", "type: groupfooter"])
    t.complex_field(p, "=OrderRows.amount|count", "\\* mask: 0", kind="formula")
    t.text(p, " orders, total ")
    t.complex_field(p, "=OrderRows.amount|sum", "\\* mask: #,##0.00", kind="formula")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Summary", "type: reportfooter"])
    t.text(p, "All countries: ")
    t.complex_field(p, "=OrderRows.id|count", "\\* mask: 0", kind="formula")
    t.text(p, " orders, gross ")
    t.complex_field(p, "=OrderRows.gross|sum", "\\* mask: #,##0.00", kind="formula")
    t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "orders_grouped_by_country.docx"))

    out = ["Orders by country"]
    groups = {}
    gross_total = 0.0
    rows = con.execute("SELECT id, customer, country, amount FROM orders ORDER BY id").fetchall()
    previous = None
    for oid, customer, country, amount in rows:
        if country != previous:
            if previous is not None:
                out.append("%d orders, total %s" % (len(groups[previous]), money(sum(groups[previous]))))
            out.append("Country " + country)
            previous = country
        groups.setdefault(country, []).append(amount)
        gross = amount * 1.19
        gross_total += gross
        out.append("Order %d: %s, %s net, %s gross" % (oid, customer, money(amount), money(gross)))
    out.append("%d orders, total %s" % (len(groups[previous]), money(sum(groups[previous]))))
    out.append("All countries: %d orders, gross %s" % (len(rows), money(gross_total)))
    return {"data": "orders_with_items.sqlite", "lines": out, "tables": [], "pictures": 0}


def fill_table_form(con, Template):
    """A form of three item rows above a row of text: the row band fills the empty rows and, when
    the form is full, the report starts a new copy of its body for the remaining records."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: FormHead"])
    t.text(p, "Order form")
    t.comment_end(p, b)
    table = add_table(t, 5, 2)
    t.text(cell_para(table, 0, 0), "Product")
    t.text(cell_para(table, 0, 1), "Qty")
    first, last = cell_para(table, 1, 0), cell_para(table, 1, 1)
    b = t.comment_start(first, ["-band", "name: FormRows", "dataset: FormItems", "filltable: true"])
    t.simple_field(first, "product")
    t.simple_field(last, "qty")
    t.comment_end(last, b)
    t.text(cell_para(table, 4, 0), "Carried over")
    t.write_docx(os.path.join(HERE, "fill_table_form.docx"))

    records = con.execute("SELECT product, qty FROM items ORDER BY id LIMIT 7").fetchall()
    out, tables = [], []
    for start in range(0, len(records), 3):
        out += ["Order form", "Product", "Qty"]
        for product, qty in records[start:start + 3]:
            out += [product, str(qty)]
        out.append("Carried over")
        tables.append(5)
    return {"data": "orders_with_items.sqlite", "lines": out, "tables": tables, "pictures": 0}


def cover_sub_pages(con, Template):
    """Two sub pages before the body: the one declared last (the cover) comes first. The summary
    sub page holds a table whose cell asks for the page count."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Summary", "type: subpages"])
    t.text(p, "Summary")
    table = add_table(t, 1, 2)
    t.text(cell_para(table, 0, 0), "Pages")
    t.complex_field(cell_para(table, 0, 1), "=pages()", kind="formula")
    p = t.para()
    t.text(p, "End of summary")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Cover", "type: subpages"])
    t.text(p, "Cover page")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Body", "dataset: orders"])
    t.text(p, "Order ")
    t.simple_field(p, "id")
    t.text(p, " ")
    t.simple_field(p, "customer")
    t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "cover_sub_pages.docx"))

    out = ["Cover page", "Summary", "Pages", None, "End of summary"]
    out += ["Order %d %s" % r for r in con.execute("SELECT id, customer FROM orders ORDER BY id")]
    return {"data": "orders_with_items.sqlite", "lines": out, "tables": [1], "pictures": 0, "pages": 3,
            "page_starts": ["Cover page", "Summary", "Order 1"]}


def orders_of_country(con, Template):
    """The orders of the country given as a parameter, which the query binds."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Head", "type: reportheader"])
    t.text(p, "Orders of ")
    t.simple_field(p, "Params.country")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Rows", "dataset: OrdersOfCountry"])
    t.simple_field(p, "id")
    t.text(p, " ")
    t.simple_field(p, "customer")
    t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "orders_of_country.docx"))

    runs = {}
    for country in ("FR", "DE' OR '1'='1"):
        out = ["Orders of " + country]
        out += ["%d %s" % r for r in con.execute(
            "SELECT id, customer FROM orders WHERE country = ? ORDER BY id", (country,))]
        runs[country] = out
    return {"data": "orders_with_items.sqlite", "runs": runs}


def field_missing_from_data(con, Template):
    """A field the data set does not have: a warning, and the report is still written."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Rows", "dataset: orders"])
    t.simple_field(p, "customer")
    t.text(p, " ")
    t.simple_field(p, "discount")
    t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "field_missing_from_data.docx"))
    return {"data": "orders_with_items.sqlite",
            "warnings": ["quarn: report: warning 3503: Can not find Field \"discount\" in Data Set \"orders\""]}


def duplicate_band_names(con, Template):
    t = Template()
    for _ in range(2):
        p = t.para()
        b = t.comment_start(p, ["-band", "name: Twice", "dataset: orders"])
        t.simple_field(p, "customer")
        t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "duplicate_band_names.docx"))
    return {"data": "orders_with_items.sqlite", "errors": ["error 4502: Band \"Twice\" is allready defined"]}


def band_parent_cycle(con, Template):
    """Two bands naming each other as parent."""
    t = Template()
    for name, parent in (("First", "Second"), ("Second", "First")):
        p = t.para()
        b = t.comment_start(p, ["-band", "name: " + name, "parentband: " + parent])
        t.text(p, name)
        t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "band_parent_cycle.docx"))
    return {"data": "orders_with_items.sqlite", "error_numbers": [4500]}


def page_bands_and_character_formulas(con, Template):
    """Three orders a page between a page header and a page footer; the customer's run bold above
    1,000, red below 100 (else black) and 14 pt, the country in italic Courier New, the line
    number counting on across pages."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Head", "type: pageheader"])
    t.text(p, "Page header")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Foot", "type: pagefooter"])
    t.text(p, "Page footer")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Rows", "dataset: orders", "pagebreaks: true", "maxpageloops: 3"])
    t.simple_field(p, "customer", '\\* bold: amount>1000 \\* color: IF(amount<100,"red","black") \\* size: 14')
    t.text(p, " ")
    t.simple_field(p, "country", '\\* fontname: "\\"Courier New\\"" \\* italic: TRUE')
    t.text(p, " ")
    t.complex_field(p, "=line()", "\\* mask: 0", kind="formula")
    t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "page_bands_and_character_formulas.docx"))

    rows = con.execute("SELECT id, customer, country, amount FROM orders ORDER BY id").fetchall()
    out, runs = [], []
    for i, (oid, customer, country, amount) in enumerate(rows):
        if i % 3 == 0:
            out.append("Page header")
        out.append("%s %s %d" % (customer, country, i + 1))
        runs.append({"text": customer, "bold": amount > 1000, "color": "FF0000" if amount < 100 else "000000",
                     "size": 14})
        if i % 3 == 2 or i == len(rows) - 1:
            out.append("Page footer")
    pages = (len(rows) + 2) // 3
    return {"data": "orders_with_items.sqlite", "lines": out, "tables": [], "pictures": 0, "pages": pages,
            "customer_runs": runs, "country_font": "Courier New"}


def formulas_that_do_not_compile(con, Template):
    """Two broken formulas: the template is refused with an error line for each."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Rows", "dataset: orders"])
    t.complex_field(p, "=amount*", kind="formula")
    t.text(p, " ")
    t.complex_field(p, "=SUM(amount", kind="formula")
    t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "formulas_that_do_not_compile.docx"))
    return {"data": "orders_with_items.sqlite", "error_count": 2}


def band_printing_itself(con, Template):
    """A sub report printing itself through executeband: stopped at the nesting limit."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Start"])
    t.text(p, "Start ")
    t.complex_field(p, '=executeband("Again")', kind="formula")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Again", "type: subreport"])
    t.text(p, "again ")
    t.complex_field(p, '=executeband("Again")', kind="formula")
    t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "band_printing_itself.docx"))
    return {"data": "orders_with_items.sqlite", "failure": "quarn: report: Formula evaluation nested too deeply"}


def end_to_end_reports():
    try:
        import docx  # noqa: F401
        import sys
        sys.path.insert(0, HERE)
        from make_template_fixtures import Template
    except ImportError:
        print("python3-docx is missing: the end-to-end report templates are left as they are")
        return
    con = orders_with_items()
    expected = {}
    for make in (invoice_per_order, orders_grouped_by_country, fill_table_form, cover_sub_pages,
                 orders_of_country, field_missing_from_data, duplicate_band_names, band_parent_cycle,
                 page_bands_and_character_formulas, band_printing_itself, formulas_that_do_not_compile):
        expected[make.__name__] = make(con, Template)
    con.close()
    with open(os.path.join(HERE, "end_to_end_reports.json"), "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")


def main():
    expected = {}
    every_column_type(expected)
    master_detail(expected)
    hostile_identifiers(expected)
    refused_and_runaway_queries(expected)
    broken_files()
    form_fields_and_bookmarks(expected)
    end_to_end_reports()
    with open(os.path.join(HERE, "expected_values.json"), "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
