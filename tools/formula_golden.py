#!/usr/bin/env python3
"""Regenerates tests/data/formula/golden_values.csv: the values an independent spreadsheet
program (LibreOffice Calc, run headless) computes for a table of formulas over a small grid.

Run by hand after changing the formula list; never in CI. Needs `soffice`
(Debian package libreoffice-calc-nogui).

    python3 tools/formula_golden.py

The grid (the evaluation tests fill the same cells):
    A1..A3 = 1, 2, 3    B1..B3 = 10, 20, 30    C1..C3 = apple, banana, avocado
    D1 = TRUE           D2 = "3" (text)        E1 = #DIV/0!
Formulas go to K11 and below, with ISTEXT and ISERROR of each beside it, so the kind of every
result is known. LibreOffice's booleans are the numbers 1 and 0; the tests accept a boolean of
the engine for them.

Rows where this engine deliberately gives another value carry it in the column "engine" with the
reason; the list of those is OVERRIDES below, so regenerating keeps them.
"""
import csv
import os
import subprocess
import sys
import tempfile

FORMULAS = [
    # arithmetic and operators with mixed kinds
    '1+2*3', '2^10', '(-8)^3', '-(2^2)', '50%', '1/0', '0/0', '"3"+4', '" 2.5 "*2', 'TRUE+TRUE',
    '"a"+1', 'NA()+1/0', 'Z1+5', '-"2"', '10^400', '1/3', '2/3*3', '0.1+0.2', '1E308*10',
    '"abc"="ABC"', '"a"<"b"', '"b"<"A"', '"a"<>"A"', '5<"a"', 'TRUE="x"', '"x"<TRUE()', '1=TRUE',
    'TRUE()>FALSE()', 'Z1=0', 'Z1=""', 'Z1=Z2', 'Z1=FALSE()', 'Z1<1', '2>=2', '2<=1', 'NA()=1',
    '1&2', '"a"&"b"', '1/3&""', '"a"&Z1&"b"', '"x"&NA()', 'A1&B1', '"a"&TRUE()',
    # math and rounding
    'ABS(-2.5)', 'SIGN(-3)', 'SIGN(0)', 'INT(2.7)', 'INT(-2.5)', 'TRUNC(1.23456789,3)',
    'TRUNC(1234.5,-2)', 'TRUNC(-1.7)', 'ROUNDDOWN(3.14159,3)', 'ROUND(2.5,0)', 'ROUND(-2.5,0)',
    'ROUND(0.125,2)', 'ROUND(2.345,2)', 'ROUND(-1.005,2)', 'ROUND(1234.5678,-2)', 'ROUNDUP(-1.21,1)',
    'ROUNDUP(1234,-2)', 'ROUNDUP(3.2,0)', 'ROUNDUP(0.3,1)', 'CEILING(2.01,0.1)', 'CEILING(2.05,0.1)',
    'CEILING(2.1,0.1)', 'CEILING(-2.5,-1)', 'CEILING(2.5,-1)', 'FLOOR(2.19,0.1)', 'FLOOR(2.1,0.1)',
    'FLOOR(-2.5,-1)', 'FLOOR(5,-1)', 'FLOOR(5,0)', 'EVEN(1.5)', 'EVEN(-1)', 'EVEN(0)', 'ODD(2.5)',
    'ODD(2)', 'ODD(0)', 'ODD(-1.5)', 'MOD(7,3)', 'MOD(-7,3)', 'MOD(7,-3)', 'MOD(7.5,2)', 'MOD(7,0)',
    'QUOTIENT(-7,2)', 'PI()', 'SQRT(16)', 'SQRT(-1)', 'EXP(1)', 'LN(10)', 'LN(0)', 'LOG10(1000)',
    'LOG(8,2)', 'LOG(100)', 'POWER(2,0.5)', 'POWER(-8,1/3)', 'SIN(1)', 'COS(1)', 'TAN(1)', 'ATAN(1)',
    'ASIN(0.5)', 'ACOS(0.5)', 'ASIN(2)', 'ATAN2(1,1)', 'ATAN2(-1,0)', 'SINH(1)', 'COSH(1)', 'TANH(1)',
    'ASINH(1)', 'ACOSH(2)', 'ATANH(0.5)', 'DEGREES(PI())', 'RADIANS(180)', 'ROMAN(3999)',
    'ROMAN(1994)', 'ROMAN(0)', 'ROMAN(4000)', 'CEILING.PRECISE(4.3)', 'CEILING.PRECISE(-4.3,2)',
    'FLOOR.PRECISE(-4.3,2)', 'ISO.CEILING(4.3,-2)',
    # aggregates over the grid
    'SUM(A1:A3)', 'SUM(A1:B3,5)', 'SUM(Z1:Z9)', 'SUM(A1:E1)', 'SUM(A1:C3)', 'SUM(1,"2",TRUE)',
    'PRODUCT(A1:B3)', 'PRODUCT(2,3)', 'PRODUCT(A1:C3)', 'SUMSQ(A1:A3)', 'SUMSQ(3,4)',
    'SUMPRODUCT(A1:A3,B1:B3)', 'SUMPRODUCT(A1:A3,C1:C3)', 'SUMX2MY2(A1:A3,B1:B3)',
    'SUMX2PY2(A1:A3,B1:B3)', 'SUMXMY2(A1:A3,B1:B3)', 'SUMIF(A1:A3,">1")', 'SUMIF(A1:A3,">1",B1:B3)',
    'SUMIF(A1:A3,2,B1:B3)', 'SUMIF(C1:C3,"a*",A1:A3)', 'SUMIF(C1:C3,"banana",B1:B3)',
    'SUMIF(A1:A3,"<>2")', 'SUBTOTAL(9,A1:A3)', 'SUBTOTAL(109,A1:B3)', 'SUBTOTAL(1,A1:A3)',
    'SUBTOTAL(2,A1:C3)', 'SUBTOTAL(3,A1:C3)', 'SUBTOTAL(4,A1:B3)', 'SUBTOTAL(5,A1:B3)',
    'SUBTOTAL(6,A1:A3)', 'SUBTOTAL(7,A1:A3)', 'SUBTOTAL(8,A1:A3)', 'SUBTOTAL(10,B1:B3)',
    'SUBTOTAL(11,B1:B3)', 'AGGREGATE(9,6,A1:E1)', 'AGGREGATE(4,6,A1:E1)', 'AGGREGATE(12,0,A1:B3)',
    'AGGREGATE(15,0,A1:B3,2)', 'AGGREGATE(16,0,B1:B3,0.25)', 'COUNT(A1:E3)', 'COUNTA(A1:E3)',
    'AVERAGE(A1:B3)', 'MAX(A1:B3)', 'MIN(A1:B3)', 'MAX(-5,-3)', 'MEDIAN(1,2,3,4)', 'VAR(A1:A3)',
    'VARP(B1:B3)', 'STDEV(B1:B3)', 'STDEVP(A1:A3)', 'SMALL(A1:B3,4)', 'PERCENTILE(B1:B3,0.25)',
    # logical and information
    'IF(1,"a","b")', 'IF(0,"a")', 'IF("x",1,2)', 'IF(NA(),1,2)', 'IF(A1>0,A1*2,0)', 'IFERROR(1/0,5)',
    'IFERROR(2,5)', 'IFERROR(E1,"e")', 'AND(TRUE,1,"TRUE")', 'AND(TRUE,"yes")', 'OR(FALSE,0)',
    'OR(A1:A3)', 'AND(A1:A3,D1)', 'NOT(TRUE)', 'NOT(0)', 'ISERR(NA())', 'ISERR(1/0)', 'ISNA(NA())',
    'ISERROR(1)', 'ISERROR(E1)', 'ISTEXT("a")', 'ISTEXT(C1)', 'ISNUMBER(A1)', 'ISNUMBER(D2)',
    'ISLOGICAL(TRUE)', 'ISNONTEXT(C1)', 'ISNONTEXT(Z1)', 'ISREF(A1)', 'ISREF(1)', 'ISBLANK(5)',
    'ISBLANK(Z1)', 'ISBLANK(A1)', 'N(5)', 'N("a")', 'T("a")', 'T(1)', 'TYPE(1)', 'TYPE("a")',
    'TYPE(TRUE)', 'TYPE(NA())', 'ERROR.TYPE(1/0)', 'ERROR.TYPE(NA())', 'ERROR.TYPE(1)',
]

# Rows where the engine deliberately differs: formula -> (engine value, reason).
OVERRIDES = {
    'SUM(1,"2",TRUE)': ('n:1', 'SUM takes only numbers, also among typed values'),
    '"a"&TRUE()': ('s:aTRUE', 'a boolean joins a text as TRUE or FALSE; LibreOffice\'s booleans are numbers'),
    '"x"<TRUE()': ('b:TRUE', 'texts sort before booleans; LibreOffice\'s booleans are numbers, which sort first'),
    '1=TRUE': ('b:FALSE', 'a number never equals a boolean; LibreOffice\'s booleans are numbers'),
    '"abc"="ABC"': ('b:TRUE', 'texts compare without regard to case; LibreOffice compares case-sensitively by default'),
    '"a"<>"A"': ('b:FALSE', 'texts compare without regard to case; LibreOffice compares case-sensitively by default'),
    'FLOOR(-2.5,-1)': ('n:-2', 'a negative number with a negative significance rounds toward zero'),
    'CEILING(-2.5,-1)': ('n:-3', 'a negative number with a negative significance rounds away from zero'),
    'FLOOR(5,0)': ('e:#DIV/0!', 'FLOOR by a significance of 0 divides by zero'),
    'POWER(-8,1/3)': ('e:#NUM!', 'a negative base with a fractional exponent has no real power'),
    'ROMAN(4000)': ('e:#VALUE!', 'a number past 3999 is a wrong value for ROMAN'),
    'COUNT(A1:E3)': ('n:6', 'the boolean cell D1 is no number; LibreOffice\'s booleans are numbers'),
    'AGGREGATE(9,6,A1:E1)': ('n:11', 'the boolean cell D1 is not summed; LibreOffice\'s booleans are numbers'),
    'AND(TRUE,1,"TRUE")': ('b:TRUE', 'a typed text TRUE or FALSE is a boolean'),
    'ISLOGICAL(TRUE)': ('b:TRUE', 'TRUE is a boolean; LibreOffice\'s booleans are numbers'),
    'TYPE(TRUE)': ('n:4', 'TRUE is a boolean; LibreOffice\'s booleans are numbers'),
}

GRID = [
    ['1', '10', 'apple', 'TRUE', '=1/0'],
    ['2', '20', 'banana', '"3"', ''],
    ['3', '30', 'avocado', '', ''],
]
FIRST_ROW = 11

# LibreOffice's own error codes, as the usual error values.
LO_ERRORS = {'Err:502': '#NUM!', 'Err:503': '#NUM!', 'Err:504': '#VALUE!', 'Err:532': '#DIV/0!'}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_path = os.path.join(root, 'tests', 'data', 'formula', 'golden_values.csv')
    with tempfile.TemporaryDirectory() as tmp:
        rows = [r + [''] * 10 for r in GRID]
        while len(rows) < FIRST_ROW - 1:
            rows.append([''] * 15)
        for i, f in enumerate(FORMULAS):
            r = FIRST_ROW + i
            line = [''] * 10 + ['=' + f, '=ISTEXT(K%d)' % r, '=ISERROR(K%d)' % r]
            rows.append(line)
        src = os.path.join(tmp, 'grid.csv')
        with open(src, 'w', encoding='utf-8') as fh:
            for r in rows:
                fh.write('\t'.join(r) + '\n')
        subprocess.run(['soffice', '--headless', '--infilter=CSV:9,34,76,1,,1033,true,true',
                        '--convert-to', 'csv:Text - txt - csv (StarCalc):9,34,76,1,,1033,false,true,false,false',
                        '--outdir', os.path.join(tmp, 'out'), src], check=True, capture_output=True)
        with open(os.path.join(tmp, 'out', 'grid.csv'), encoding='utf-8') as fh:
            result = [line.rstrip('\n').split('\t') for line in fh]
    with open(out_path, 'w', newline='', encoding='utf-8') as fh:
        w = csv.writer(fh, lineterminator='\n')
        w.writerow(['formula', 'libreoffice', 'engine', 'reason'])
        for i, f in enumerate(FORMULAS):
            cells = result[FIRST_ROW - 1 + i]
            value, is_text, is_error = cells[10], cells[11], cells[12]
            if is_error == '1':
                lo = 'e:' + LO_ERRORS.get(value, value)
            elif is_text == '1':
                lo = 's:' + value
            else:
                lo = 'n:' + value
            engine, reason = OVERRIDES.get(f, (None, None))
            w.writerow([f, lo, engine or '', reason or ''])
    print('wrote %d rows to %s' % (len(FORMULAS), out_path))


if __name__ == '__main__':
    sys.exit(main())
