#!/usr/bin/python3
"""Writes templates a newcomer writes first: master and detail through a foreign key, and the
small mistakes that used to pass without a word.

The nesting templates run against master_detail.sqlite (customers <- orders by a foreign key, and
the query CustomerOrders that reads @id from its master); bad_number.sqlite holds a REAL column
with a word in it. tests/report/e2e/report_command_test.py runs them all.

Run with Debian's interpreter (python3-docx is a Debian package):
    /usr/bin/python3 tests/data/report/make_nesting_fixtures.py
"""
import os
import sqlite3
import sys

from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_template_fixtures import Template  # noqa: E402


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


def save(t, name):
    t.write_docx(os.path.join(HERE, name + ".docx"))


def top_level_detail():
    """A child table as the only band: every order is listed."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Orders", "dataset: orders"])
    t.text(p, "Order ")
    t.simple_field(p, "id")
    t.comment_end(p, b)
    save(t, "nest_top_level_detail")


def customer_with_order_table(parentband):
    """A customer band whose range holds a heading, a table with a row band over orders and a
    closing line; the row band names its parent or is found inside the customer's range."""
    t = Template()
    p = t.para()
    cust = t.comment_start(p, ["-band", "name: Customers", "dataset: customers"])
    t.text(p, "Customer ")
    t.simple_field(p, "name")
    table = add_table(t, 3, 2)
    t.text(cell_para(table, 0, 0), "Order")
    t.text(cell_para(table, 0, 1), "Total")
    first, last = cell_para(table, 1, 0), cell_para(table, 1, 1)
    lines = ["-band", "name: Orders", "dataset: orders"] + (["parentband: Customers"] if parentband else [])
    row = t.comment_start(first, lines)
    t.simple_field(first, "id")
    t.simple_field(last, "total", "\\* mask: 0.00")
    t.comment_end(last, row)
    t.text(cell_para(table, 2, 0), "Sum")
    t.complex_field(cell_para(table, 2, 1), "=Orders.total|sum", "\\* mask: 0.00", kind="formula")
    p = t.para()
    t.text(p, "End of ")
    t.simple_field(p, "name")
    t.comment_end(p, cust)
    # The table must stand between the heading and the closing line.
    body = t.doc.element.body
    body.remove(table._tbl)
    body.insert(1, table._tbl)
    save(t, "nest_order_table_in_customer" + ("_parentband" if parentband else ""))


def customer_with_order_paragraphs():
    """The same with plain paragraphs: heading, one paragraph per order, closing line."""
    t = Template()
    p = t.para()
    cust = t.comment_start(p, ["-band", "name: Customers", "dataset: customers"])
    t.text(p, "Customer ")
    t.simple_field(p, "name")
    p = t.para()
    o = t.comment_start(p, ["-band", "name: Orders", "dataset: orders"])
    t.text(p, "Order ")
    t.simple_field(p, "id")
    t.comment_end(p, o)
    p = t.para()
    t.text(p, "End of ")
    t.simple_field(p, "name")
    t.comment_end(p, cust)
    save(t, "nest_order_paragraphs_in_customer")


def query_detail_at_top():
    """A query that reads @id from its master, used with no band over that master."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Lonely", "dataset: CustomerOrders"])
    t.simple_field(p, "id")
    t.comment_end(p, b)
    save(t, "nest_query_detail_at_top")


def silent_mistakes():
    """Text times number, a mask switch without its colon, an unknown function and an unknown field
    in a total: each used to print a wrong value with no word."""
    t = Template()
    table = add_table(t, 1, 4)
    first, last = cell_para(table, 0, 0), cell_para(table, 0, 3)
    b = t.comment_start(first, ["-band", "name: Customers", "dataset: customers"])
    t.complex_field(first, "=name*id", "", kind="formula")
    t.simple_field(cell_para(table, 0, 1), "id", "\\* mask #,##0.00")
    t.complex_field(cell_para(table, 0, 2), "=SUMM(id)", "\\* mask: 0.00", kind="formula")
    t.complex_field(last, "=Customers.idd|sum", "\\* mask: 0.00", kind="formula")
    t.comment_end(last, b)
    save(t, "mistake_silent")


def misspelt_names():
    """A data set, a band type and a parent band each one letter off."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Customers", "dataset: customers"])
    t.simple_field(p, "name")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Orders", "dataset: order", "parentband: Customer"])
    t.simple_field(p, "id")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Closing", "type: reportfooterr"])
    t.text(p, "The end")
    t.comment_end(p, b)
    save(t, "mistake_misspelt_names")


def band_without_end():
    """The band's comment starts but its range is never closed."""
    t = Template()
    p = t.para()
    t.comments.append((0, ["-band", "name: Open", "dataset: customers"]))
    p.append(parse_xml('<w:commentRangeStart %s w:id="0"/>' % nsdecls("w")))
    t.simple_field(p, "name")
    p.append(parse_xml('<w:r %s><w:commentReference w:id="0"/></w:r>' % nsdecls("w")))
    save(t, "mistake_band_without_end")


def misspelt_marker():
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-bnad", "name: Customers", "dataset: customers"], record=False)
    t.simple_field(p, "name")
    t.comment_end(p, b)
    save(t, "mistake_misspelt_marker")


def bad_number():
    """A REAL column holding a word in its second row, summed by a formula."""
    path = os.path.join(HERE, "bad_number.sqlite")
    if os.path.exists(path):
        os.remove(path)
    con = sqlite3.connect(path)
    con.executescript("""
        CREATE TABLE payments (id INTEGER PRIMARY KEY, amount REAL);
        INSERT INTO payments VALUES (1, 2.5), (2, 'two'), (3, 4);
    """)
    con.commit()
    con.execute("VACUUM")
    con.close()
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Payments", "dataset: payments"])
    t.simple_field(p, "id")
    t.text(p, " ")
    t.simple_field(p, "amount", "\\* mask: 0.00")
    t.comment_end(p, b)
    save(t, "bad_number")


def main():
    top_level_detail()
    customer_with_order_table(False)
    customer_with_order_table(True)
    customer_with_order_paragraphs()
    query_detail_at_top()
    silent_mistakes()
    misspelt_names()
    band_without_end()
    misspelt_marker()
    bad_number()


if __name__ == "__main__":
    main()
