#!/usr/bin/python3
"""Writes the reference lists the HTML and CSS tests compare against, from sources that share
no code with ours: Python's html.entities (the HTML 4.01 entities), python3-webcolors (the CSS
colour keywords), python3-tinycss2 (what a CSS tokenizer sees in each sheet fixture) and
Python's html.parser (the text of each HTML fixture). Run with /usr/bin/python3 from anywhere;
the outputs are committed."""
import csv
import html.entities
import html.parser
import os

here = os.path.dirname(os.path.abspath(__file__))
css_dir = os.path.join(here, '..', 'css')

with open(os.path.join(here, 'entities.csv'), 'w', newline='') as f:
    w = csv.writer(f, lineterminator='\n')
    for name, code in sorted(html.entities.name2codepoint.items()):
        w.writerow([name, code])

import webcolors
with open(os.path.join(here, 'colors.csv'), 'w', newline='') as f:
    w = csv.writer(f, lineterminator='\n')
    for name, hexa in sorted(webcolors.CSS3_NAMES_TO_HEX.items()):
        w.writerow([name, hexa[1:].upper()])

import tinycss2
for sheet in sorted(os.listdir(css_dir)):
    if not sheet.endswith('.css'):
        continue
    rules = tinycss2.parse_stylesheet(open(os.path.join(css_dir, sheet)).read(), skip_comments=True,
                                      skip_whitespace=True)
    with open(os.path.join(css_dir, sheet[:-4] + '.csv'), 'w', newline='') as f:
        w = csv.writer(f, lineterminator='\n')
        for rule in rules:
            if rule.type != 'qualified-rule':
                continue
            group = tinycss2.serialize(rule.prelude).strip()
            for decl in tinycss2.parse_declaration_list(rule.content, skip_comments=True, skip_whitespace=True):
                if decl.type == 'declaration':
                    for selector in group.split(','):
                        w.writerow([' '.join(selector.split()), decl.lower_name,
                                    tinycss2.serialize(decl.value).strip()])


class Text(html.parser.HTMLParser):
    """The character data in document order, references left as written; the content of style
    and script elements is not text."""

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.parts = []
        self.raw = 0

    def handle_starttag(self, tag, attrs):
        if tag in ('style', 'script'):
            self.raw += 1

    def handle_endtag(self, tag):
        if tag in ('style', 'script') and self.raw:
            self.raw -= 1

    def handle_data(self, data):
        if not self.raw:
            self.parts.append(data)

    def handle_entityref(self, name):
        self.parts.append('&%s;' % name)

    def handle_charref(self, name):
        self.parts.append('&#%s;' % name)


for page in sorted(os.listdir(here)):
    if not page.endswith('.html'):
        continue
    raw = open(os.path.join(here, page), 'rb').read()
    try:
        text = raw.decode('utf-8')
    except UnicodeDecodeError:
        text = raw.decode('cp1252')
    p = Text()
    p.feed(text)
    p.close()
    with open(os.path.join(here, page[:-5] + '.txt'), 'w', encoding='utf-8') as f:
        f.write(' '.join(''.join(p.parts).split()) + '\n')
