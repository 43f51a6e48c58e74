#!/usr/bin/env bash
# Opt-in check that other word processors read our RTF: every RTF fixture in tests/data/rtf is
# converted by ./quarn (build/test) to RTF, then LibreOffice and AbiWord (each when installed)
# convert our RTF to text; the words must be those of ./quarn's own text export of the fixture.
# Prints one line per fixture and reader; exits non-zero when a reader's text differs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quarn="${QUARN:-$root/build/test/apps/quarn/quarn}"
[ -x "$quarn" ] || { echo "build the quarn_cli target first ($quarn)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The text without white space, list bullets and table rules, which each program lays out its way.
key() {
  python3 -c "import sys; t = open(sys.argv[1], encoding='utf-8-sig').read()
print(''.join(c for c in t if not c.isspace() and c not in '\u2022|+-'))" "$1"
}
status=0
for src in "$root"/tests/data/rtf/*.rtf; do
  name="$(basename "$src" .rtf)"
  "$quarn" convert "$src" "$work/$name.rtf"
  "$quarn" convert "$src" "$work/$name.txt"
  want="$(key "$work/$name.txt")"
  if command -v soffice >/dev/null; then
    soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to "txt:Text (encoded):UTF8" \
      --outdir "$work/lo" "$work/$name.rtf" >/dev/null 2>&1
    got="$(key "$work/lo/$name.txt")"
    if [ "$got" = "$want" ]; then echo "ok      LibreOffice $name"; else echo "DIFFERS LibreOffice $name"; status=1; fi
  fi
  if command -v abiword >/dev/null; then
    abiword --to=txt -o "$work/$name.abi.txt" "$work/$name.rtf" >/dev/null 2>&1
    got="$(key "$work/$name.abi.txt")"
    if [ "$got" = "$want" ]; then echo "ok      AbiWord     $name"; else echo "DIFFERS AbiWord     $name"; status=1; fi
  fi
done
exit $status
