#!/usr/bin/python3
"""The text document of the bench scripts, written with python-docx.

    /usr/bin/python3 bench/text_doc.py OUT.docx [PARAGRAPHS]

PARAGRAPHS (6,000 by default) paragraphs of 20-80 lorem words in the default style, seeded, so
every run writes the same document.
"""
import random
import sys

import docx

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
         "labore et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris "
         "nisi aliquip ex ea commodo consequat duis aute irure in reprehenderit voluptate").split()


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 6000
    rnd = random.Random(1)
    d = docx.Document()
    for _ in range(count):
        d.add_paragraph(" ".join(rnd.choice(WORDS) for _ in range(rnd.randint(20, 80))))
    d.save(out)


if __name__ == "__main__":
    main()
