#!/bin/bash
# Writes the fixtures of edit_window_smoke.sh: a two-line text file (by the shell) and a DOCX of
# the same two lines on a Letter page with 1-inch margins (by python-docx).
set -eu
cd "$(dirname "$0")"
printf 'Hello from a text file\nSecond line\n' > two_lines.txt
/usr/bin/python3 - <<'PY'
import docx
from docx.shared import Inches
d = docx.Document()
s = d.sections[0]
s.page_width, s.page_height = Inches(8.5), Inches(11)
s.left_margin = s.right_margin = s.top_margin = s.bottom_margin = Inches(1)
d.add_paragraph("Hello from a text file")
d.add_paragraph("Second line")
d.save("two_lines_letter.docx")
PY
