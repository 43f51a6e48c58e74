#!/usr/bin/python3
"""Writes templates holding the mistakes people make when they write a report template by hand.

Each template is run by tests/report/e2e/report_command_test.py against master_detail.sqlite (a
customer -> orders -> items chain of queries); the test checks that `quarn report` explains the
mistake instead of failing with an unrelated message or printing a wrong result silently.

Run with Debian's interpreter (python3-docx is a Debian package):
    /usr/bin/python3 tests/data/report/make_mistake_fixtures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_template_fixtures import Template  # noqa: E402


def master_detail_template(name, order_lines, detail_lines, detail_fields=("product", "qty"),
                           total=None, total_switches=""):
    """Customers, each with its orders (a child band) and an optional closing total line."""
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Customers", "dataset: customers"])
    t.text(p, "Customer ")
    t.simple_field(p, "name")
    t.comment_end(p, b)
    p = t.para()
    b = t.comment_start(p, ["-band"] + order_lines)
    t.text(p, "Order ")
    t.simple_field(p, "id")
    t.text(p, " total ")
    t.simple_field(p, "total", "\\* mask: 0.00")
    t.comment_end(p, b)
    if detail_lines:
        p = t.para()
        b = t.comment_start(p, ["-band"] + detail_lines)
        for f in detail_fields:
            t.simple_field(p, f)
            t.text(p, " ")
        t.comment_end(p, b)
    if total:
        p = t.para()
        b = t.comment_start(p, ["-band", "name: Summary", "type: reportfooter"])
        t.text(p, "Total ")
        t.complex_field(p, total, total_switches, kind="formula")
        t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, name + ".docx"))


def main():
    # "datset" for "dataset": the orders band loses its data set, so the query of its child band
    # has no order to take its key from.
    master_detail_template("mistake_misspelt_dataset",
                           ["name: Orders", "parentband: Customers", "datset: CustomerOrders"],
                           ["name: Items", "parentband: Orders", "dataset: ItemsOfOrder"])
    # "parentbnd" for "parentband": the orders band becomes a main band of its own.
    master_detail_template("mistake_misspelt_parentband",
                           ["name: Orders", "parentbnd: Customers", "dataset: CustomerOrders"], None)
    # A formula without its closing parenthesis.
    master_detail_template("mistake_unclosed_parenthesis",
                           ["name: Orders", "parentband: Customers", "dataset: CustomerOrders"], None,
                           total="=ROUND(Orders.total|sum, 2")
    # A mask without a digit placeholder (a colour whose bracket was never closed), and a field switch nobody knows ("mask" misspelt).
    t = Template()
    p = t.para()
    b = t.comment_start(p, ["-band", "name: Orders", "dataset: orders"])
    t.simple_field(p, "id", "\\* msk: 0")
    t.text(p, " ")
    t.simple_field(p, "amount", "\\* mask: [Blue")
    t.comment_end(p, b)
    t.write_docx(os.path.join(HERE, "mistake_bad_mask_and_switch.docx"))


if __name__ == "__main__":
    main()
