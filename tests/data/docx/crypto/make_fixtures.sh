#!/usr/bin/env bash
# Makes the encrypted-package fixtures from independent producers and keeps only those that
# msoffcrypto-tool decrypts back to the plain package. Needs python3, node and npm (the npm
# packages officecrypto-tool and cfb are installed into a temporary folder). The results are
# committed; the tests need none of these tools.
#
#   plain.docx                      a small plain package (python zipfile)
#   plain_two_segments.docx         the same with a stored picture-like part, 4,500-odd bytes
#   officecrypto_agile_sha512_aes256.docx  officecrypto-tool default: agile, SHA-512, AES-256, 100,000 rounds
#   officecrypto_standard_aes128.docx      officecrypto-tool standard: AES-128, SHA-1
#   standard_aes256.docx            standard encryption with AES-256 (node crypto + cfb)
#   agile_sha1_aes128.docx          agile, SHA-1, AES-128, 1,000 rounds (node crypto + cfb)
#   agile_sha256_aes256_two_segments.docx  agile, SHA-256, AES-256, 2,000 rounds, of
#                                   plain_two_segments.docx (over 4096 bytes, not whole blocks)
# The password of every file is "Quarn-secret".
#
# With an argument (a file our writer made), it only has officecrypto-tool decrypt that file and
# compares the result with plain.docx.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm init -y >/dev/null && npm install --silent officecrypto-tool@0.0.19 cfb >/dev/null)

if [ $# -eq 1 ]; then
  NODE_PATH="$work/node_modules" node -e '
    const oc = require("officecrypto-tool"); const fs = require("fs");
    oc.decrypt(fs.readFileSync(process.argv[1]), {password: "Quarn-secret"}).then(out => {
      if (Buffer.compare(out, fs.readFileSync(process.argv[2])) !== 0) { console.error("differs"); process.exit(1); }
      console.log("officecrypto-tool decrypts it to the plain package");
    });' "$1" "$here/plain.docx"
  exit 0
fi

python3 - "$here/plain.docx" "$here/plain_two_segments.docx" <<'PY'
import sys, zipfile
ct = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/>'
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
      '</Types>')
rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
        '</Relationships>')
doc = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
       '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
       '<w:p><w:r><w:t>A password-protected package.</w:t></w:r></w:p>'
       '<w:sectPr/></w:body></w:document>')
def write(path, extra):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, text in (('[Content_Types].xml', ct), ('_rels/.rels', rels), ('word/document.xml', doc)) + extra:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if name.endswith('.bin') else zipfile.ZIP_DEFLATED
            z.writestr(info, text)
write(sys.argv[1], ())
# A stored part makes the package span two 4096-byte segments and end inside an AES block.
n = 3600
while True:
    write(sys.argv[2], (('word/media/pattern.bin', bytes((i * 7 + 3) & 255 for i in range(n))),))
    import os
    if os.path.getsize(sys.argv[2]) % 16: break
    n += 1
PY

NODE_PATH="$work/node_modules" node "$here/make_fixtures.js" "$here"

for f in "$here"/*.docx; do
  [[ "$(basename "$f")" == plain* ]] && continue
  want="$here/plain.docx"
  [[ "$f" == *_two_segments.docx ]] && want="$here/plain_two_segments.docx"
  if ! msoffcrypto-tool -p Quarn-secret "$f" "$work/out" 2>/dev/null || ! cmp -s "$work/out" "$want"; then
    echo "msoffcrypto-tool does not decrypt $(basename "$f"); dropped" >&2
    rm -f "$f"
  fi
done
ls -l "$here"
