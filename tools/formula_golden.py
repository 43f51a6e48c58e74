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

    python3 tools/formula_golden.py --families

regenerates tests/data/formula/golden_families.csv (the statistics, lookup, text, date and
financial functions over the grid extended by a lookup block, dates and cash flows) and
tests/data/formula/golden_masks.csv (number-format codes applied through TEXT(value, code), which
the tests compare with TExcelMask directly) with Gnumeric's `ssconvert --recalc` (Debian package
gnumeric), by hand, never in CI. Deliberate differences are in FAMILY_OVERRIDES and MASK_OVERRIDES.
The extended grid (1900 dates, en-US):
    F1..F4 = 1, 4, 9, 16    G1..G4 = one, four, nine, sixteen    H1..H4 = 45000, 45001, 45002, 45005
    I1..I4 = -100, 30, 40, 50    J1..J4 = 45000, 45366, 45731, 46096 (a year apart)
Results the other program shows as dates (2021/02/01) are turned back into serials.
"""
import csv
import datetime
import os
import re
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


FAMILY_FORMULAS = [
    # statistics
    'COUNTBLANK(A1:E3)', 'AVERAGEA(A1:D3)', 'MAXA(C1:D3)', 'MINA(A1:D3)', 'MODE(1,2,2,3,3)',
    'QUARTILE(F1:F4,1)', 'QUARTILE(F1:F4,3)', 'PERCENTRANK(F1:F4,4)', 'PERCENTRANK(F1:F4,5)',
    'RANK(4,F1:F4)', 'RANK(4,F1:F4,1)', 'RANK(2,A1:A3)', 'TRIMMEAN(F1:F4,0.5)', 'STDEVA(A1:D3)',
    'STDEVPA(A1:A3)', 'VARA(A1:D3)', 'VARPA(F1:F4)', 'AVEDEV(F1:F4)', 'DEVSQ(F1:F4)', 'GEOMEAN(F1:F4)',
    'KURT(F1:F4,2)', 'SKEW(F1:F4)', 'STANDARDIZE(5,3,2)', 'FISHER(0.5)', 'FISHERINV(0.5)',
    'PROB(A1:A3,A1:A3,2)', 'CORREL(A1:A3,B1:B3)', 'PEARSON(F1:F4,I1:I4)',
    'RSQ(I1:I4,F1:F4)', 'SLOPE(I1:I4,F1:F4)', 'INTERCEPT(I1:I4,F1:F4)', 'FORECAST(5,I1:I4,F1:F4)',
    'STEYX(I1:I4,F1:F4)', 'STDEVP(5)', 'VARP(5)', 'VAR.S(F1:F4)', 'STDEV.P(F1:F4)',
    # lookup and reference
    'VLOOKUP(5,F1:G4,2)', 'VLOOKUP(16,F1:G4,2,FALSE)', 'VLOOKUP(0,F1:G4,2)', 'VLOOKUP(1,F1:G4,3)',
    'HLOOKUP(10,B1:C3,2)', 'LOOKUP(10,F1:F4,G1:G4)', 'LOOKUP(9,F1:G4)', 'MATCH(10,F1:F4,1)',
    'MATCH(9,F1:F4,0)', 'MATCH("n*",G1:G4,0)', 'MATCH(0,F1:F4,1)', 'CHOOSE(2,"a","b","c")',
    'CHOOSE(4,1,2,3)', 'SUM(OFFSET(A1,1,0,2,2))', 'ROWS(OFFSET(A1,0,0,3,2))', 'ADDRESS(2,3)',
    'ADDRESS(2,3,4)', 'ADDRESS(2,3,2,TRUE,"Data")', 'ROWS(A1:C5)', 'COLUMNS(A1:C5)', 'ROW(B7)',
    'COLUMN(C1)', 'AREAS(A1:B2)', 'HYPERLINK("http://x","site")',
    # text
    'CONCATENATE("a",1,TRUE())', 'LEFT("abc",2)', 'RIGHT("abc",5)', 'MID("abcdef",3,2)', 'LEN("")',
    'REPT("ab",3)', 'LOWER("AbC")', 'UPPER("aBc")', 'EXACT("a","A")', 'TRIM("  a  b  ")',
    'CLEAN("a"&CHAR(9)&"b")', 'CHAR(65)', 'CODE("A")', 'REPLACE("abcdef",2,3,"X")',
    'SUBSTITUTE("aaa","aa","b")', 'SUBSTITUTE("aaa","aa","b",2)', 'SEARCH("B","abc")',
    'FIND("B","abc")', 'VALUE("12.5")', 'VALUE("")', 'DOLLAR(1234.5)', 'FIXED(1234.567)',
    'FIXED(1234.567,2,TRUE())', 'TEXT(1234.5,"#,##0.00")', 'PROPER("ab cd")',
    # date and time
    'DATE(2020,14,1)', 'DATE(2020,1,32)', 'DATE(1900,3,1)', 'YEAR(H1)', 'MONTH(H1)', 'DAY(H1)',
    'HOUR(0.75)', 'MINUTE(0.7507)', 'SECOND(0.75001)', 'WEEKDAY(H1)', 'WEEKDAY(H1,2)', 'WEEKDAY(H1,3)',
    'TIME(1,30,0)', 'TIME(48,0,0)', 'TIME(25,0,0)', 'EDATE(44227,1)', 'EOMONTH(44211,1)',
    'DAYS360(44287,44316)', 'DAYS360(44287,44316,TRUE())', 'DAYS360(44227,44255)',
    'YEARFRAC(44197,44378,0)', 'YEARFRAC(44197,44378,1)', 'YEARFRAC(44197,44378,3)',
    'NETWORKDAYS(44998,45009)', 'NETWORKDAYS(45009,44998)', 'NETWORKDAYS(44998,45009,H1:H4)',
    'WORKDAY(44998,5)', 'WORKDAY(45002,1)', 'WORKDAY(45005,-1)', 'WORKDAY(44998,5,H1:H4)',
    'DATEVALUE("3/15/2023")', 'TIMEVALUE("6:00 PM")',
    # financial
    'PMT(0.1,2,100)', 'PMT(0.1,2.9,100)', 'PV(0.05,10,-100)', 'FV(0.05,10,-100)', 'FV(0.1,2,-10,0,1)',
    'NPER(0.01,-100.5,1000)', 'RATE(48,-200,8000)', 'IPMT(0.1,1,2,100)', 'PPMT(0.1,1,2,100)',
    'ISPMT(0.1,1,3,300)', 'NPV(0.1,100,200)', 'NPV(0.1,I1:I4)', 'XNPV(0.1,I1:I4,H1:H4)',
    'IRR(I1:I4)', 'MIRR(I1:I4,0.1,0.12)', 'XIRR(I1:I4,J1:J4)', 'XNPV(0.1,I1:I4,J1:J4)', 'SLN(100,10,9)', 'SYD(100,10,5,1)',
    'DB(1000,100,5,1)', 'DB(1000,100,5,2)', 'DB(1000,100,5,1,6)', 'DDB(1000,100,5,1)',
    'DDB(1000,100,5,3)', 'VDB(2400,300,10,0,1)', 'VDB(2400,300,10,1,3)',
    'ACCRINT(44197,44300,44270,0.1,1000,1,3)',
]

FAMILY_OVERRIDES = {
    'PERCENTRANK(F1:F4,4)': ('n:0.333333333333333', 'no rounding to the significance argument\'s digits: the significance is read, not used'),
    'VAR.S(F1:F4)': ('n:43', 'Gnumeric has no VAR.S; it is the twin of VAR'),
    'STDEV.P(F1:F4)': ('n:5.67890834580027', 'Gnumeric has no STDEV.P; it is the twin of STDEVP'),
    'TRIM("  a  b  ")': ('s:a  b', 'kept: TRIM removes leading and trailing blanks only, inner runs stay'),
    'SUBSTITUTE("aaa","aa","b",2)': ('s:ab', 'kept: with an instance number overlapping occurrences count'),
    'PROPER("ab cd")': ('s:ab cd', 'kept: PROPER leaves the text unchanged'),
    'DAYS360(44287,44316)': ('n:30', 'kept: the US method moves an end on the last day to the 1st of the next month'),
    'DAYS360(44227,44255)': ('n:30', 'kept: the US method counts the end of February as 30 when the start is the 31st'),
    'NETWORKDAYS(45009,44998)': ('n:-10', 'reversed dates count negative, as spreadsheets that follow the usual definition do'),
    'PMT(0.1,2.9,100)': ('n:-57.6190476190476', 'kept: PV, FV and PMT truncate nper'),
    'XIRR(I1:I4,J1:J4)': ('n:0.0888431499209216', 'the secant iteration stops at a relative step of 5E-7; the two agree to 1E-11'),
}

MASKS = [
    ('3.14159', '0.00'), ('-2', '0.00'), ('2.675', '0.00'), ('9876543', '#,##0'), ('0.25', '0%'),
    ('-5', '#,##0.00;(#,##0.00);"zero"'), ('0', '#,##0.00;(#,##0.00);"zero"'), ('9876543', '0.0,'),
    ('54321', '0.00E+00'), ('1.5', 'General'), ('5', '?0'), ('42', '00000'), ('0.5', '#.00'),
    ('1.5', '0.##'), ('1234.5', '"$"#,##0.00'), ('-1234', '"$"#,##0'), ('3', '0 "units"'),
    ('45000', 'dd/mm/yyyy'), ('45000', 'd-mmm-yy'), ('45000', 'dddd, mmmm d'), ('45000.75', 'yyyy-mm-dd hh:mm:ss'),
    ('1.5', '[h]'), ('1.5208333333', '[h]:mm'), ('0.75', 'h:mm AM/PM'), ('0.5', 'h:mm AM/PM'),
    ('0', 'h:mm am/pm'), ('0.0007', 'mm:ss'), ('0.500017361', 'h:mm:ss.00'),
]

MASK_OVERRIDES = {
    ('2.675', '0.00'): ('2.68', 'digits are rounded from the 15 significant digits a user sees, not from the binary value 2.67499...'),
    ('0', 'h:mm am/pm'): ('12:00 am', 'the code\'s letter case is kept: am/pm shows am or pm'),
}

GRID_EXTRA = [
    ['1', 'one', '45000', '-100', '45000'],
    ['4', 'four', '45001', '30', '45366'],
    ['9', 'nine', '45002', '40', '45731'],
    ['16', 'sixteen', '45005', '50', '46096'],
]


def run_gnumeric(rows, tmp):
    """Recalculates a grid of cell texts with ssconvert and returns the shown values."""
    src = os.path.join(tmp, 'in.csv')
    out = os.path.join(tmp, 'out.csv')
    with open(src, 'w', newline='', encoding='utf-8') as fh:
        csv.writer(fh).writerows(rows)
    env = dict(os.environ, LC_ALL='C.UTF-8', LANG='C.UTF-8')
    subprocess.run(['ssconvert', '--recalc', src, out], check=True, capture_output=True, env=env)
    with open(out, newline='', encoding='utf-8') as fh:
        return list(csv.reader(fh))


def families():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = os.path.join(root, 'tests', 'data', 'formula')
    with tempfile.TemporaryDirectory() as tmp:
        rows = []
        for r in range(FIRST_ROW - 1):
            base = GRID[r] if r < len(GRID) else [''] * 5
            base = ['=1/0' if c == '=1/0' else c.strip('"') if c.startswith('"') else c for c in base]
            extra = GRID_EXTRA[r] if r < len(GRID_EXTRA) else [''] * 5
            rows.append(base + extra + [''] * 5)
        rows[1][3] = '="3"'
        for i, f in enumerate(FAMILY_FORMULAS):
            r = FIRST_ROW + i
            rows.append([''] * 10 + ['=' + f, '=ISTEXT(K%d)' % r, '=ISERROR(K%d)' % r])
        first_mask = FIRST_ROW + len(FAMILY_FORMULAS)
        for i, (value, code) in enumerate(MASKS):
            # Quotes inside the code are spelled CHAR(34), which every formula reader accepts.
            text = '"' + code.replace('"', '"&CHAR(34)&"') + '"'
            rows.append([''] * 10 + ['=TEXT(%s,%s)' % (value, text), '', ''])
        result = run_gnumeric(rows, tmp)
    with open(os.path.join(data, 'golden_families.csv'), 'w', newline='', encoding='utf-8') as fh:
        w = csv.writer(fh, lineterminator='\n')
        w.writerow(['formula', 'gnumeric', 'engine', 'reason'])
        for i, f in enumerate(FAMILY_FORMULAS):
            cells = result[FIRST_ROW - 1 + i] + [''] * 13
            value, is_text, is_error = cells[10], cells[11], cells[12]
            if is_error.upper() == 'TRUE':
                tagged = 'e:' + value
            elif is_text.upper() == 'TRUE':
                tagged = 's:' + value
            elif value.upper() in ('TRUE', 'FALSE'):
                tagged = 'b:' + value.upper()
            elif re.match(r'^\d{4}/\d{2}/\d{2}$', value):
                y, m, d = (int(x) for x in value.split('/'))
                tagged = 'n:%d' % (datetime.date(y, m, d) - datetime.date(1899, 12, 30)).days
            else:
                tagged = 'n:' + value
            engine, reason = FAMILY_OVERRIDES.get(f, (None, None))
            w.writerow([f, tagged, engine or '', reason or ''])
    with open(os.path.join(data, 'golden_masks.csv'), 'w', newline='', encoding='utf-8') as fh:
        w = csv.writer(fh, lineterminator='\n')
        w.writerow(['value', 'code', 'gnumeric', 'engine', 'reason'])
        for i, (value, code) in enumerate(MASKS):
            shown = (result[first_mask - 1 + i] + [''] * 11)[10]
            engine, reason = MASK_OVERRIDES.get((value, code), (None, None))
            w.writerow([value, code, shown, engine if engine is not None else '', reason or ''])
    print('wrote %d formulas and %d masks' % (len(FAMILY_FORMULAS), len(MASKS)))


def main():
    if '--families' in sys.argv:
        return families()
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
