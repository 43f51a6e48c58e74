#!/bin/sh
# Makes the RTF fixtures of independent producers from the small hand-written sources in
# sources/: pandoc always, LibreOffice (soffice) and AbiWord when they are installed (flat ODT
# sources, which hold what Markdown and HTML cannot say such as headers, by LibreOffice only). Each
# producer's own plain-text export goes beside its RTF as <name>.<producer>.txt, so the tests
# compare our reading with the producer's own idea of the text.
set -eu
cd "$(dirname "$0")"
# Markdown sources carry notes: pandoc writes them as RTF footnotes; its text export numbers
# them "[1]", a mark that is no text of the document, so the marks are taken out.
for src in sources/*.md; do
  name=$(basename "$src" .md)
  pandoc -s -f markdown -t rtf "$src" -o "$name.pandoc.rtf"
  pandoc -f markdown -t plain --wrap=none "$src" | sed -e 's/\[[0-9]*\]//g' > "$name.pandoc.txt"
done
for src in sources/*.html; do
  name=$(basename "$src" .html)
  pandoc -s -f html -t rtf "$src" -o "$name.pandoc.rtf"
  pandoc -f html -t plain --wrap=none "$src" -o "$name.pandoc.txt"
  if command -v soffice >/dev/null 2>&1; then
    # A profile of its own, so a LibreOffice already running elsewhere does not take the job.
    tmp=$(mktemp -d)
    soffice -env:UserInstallation="file://$tmp/profile" --headless --infilter="HTML (StarWriter)" \
      --convert-to "rtf:Rich Text Format" --outdir "$tmp" "$src" >/dev/null 2>&1
    soffice -env:UserInstallation="file://$tmp/profile" --headless --infilter="HTML (StarWriter)" \
      --convert-to "txt:Text (encoded):UTF8" --outdir "$tmp" "$src" >/dev/null 2>&1
    cp "$tmp/$name.rtf" "$name.libreoffice.rtf"
    cp "$tmp/$name.txt" "$name.libreoffice.txt"
    rm -rf "$tmp"
  fi
  if command -v abiword >/dev/null 2>&1; then
    abiword --to=rtf -o "$name.abiword.rtf" "$src"
    abiword --to=txt -o "$name.abiword.txt" "$src"
  fi
done
for src in sources/*.fodt; do
  command -v soffice >/dev/null 2>&1 || break
  name=$(basename "$src" .fodt)
  tmp=$(mktemp -d)
  soffice -env:UserInstallation="file://$tmp/profile" --headless --convert-to "rtf:Rich Text Format" \
    --outdir "$tmp" "$src" >/dev/null 2>&1
  soffice -env:UserInstallation="file://$tmp/profile" --headless --convert-to "txt:Text (encoded):UTF8" \
    --outdir "$tmp" "$src" >/dev/null 2>&1
  cp "$tmp/$name.rtf" "$name.libreoffice.rtf"
  cp "$tmp/$name.txt" "$name.libreoffice.txt"
  rm -rf "$tmp"
done
# A GIF picture of two pixels (red, green), by ImageMagick: RTF names no GIF, so the writer
# tests write it as PNG.
if command -v convert >/dev/null 2>&1; then
  convert -size 1x1 xc:red -size 1x1 xc:lime +append two_pixels.gif
fi
# A cover section and a long body section, each with a header and footer of its own: a DOCX
# written by a script, turned into RTF by LibreOffice.
if command -v soffice >/dev/null 2>&1; then
  tmp=$(mktemp -d)
  python3 sources/make_cover_sections_docx.py "$tmp/cover_sections.docx"
  soffice -env:UserInstallation="file://$tmp/profile" --headless --convert-to "rtf:Rich Text Format" \
    --outdir "$tmp" "$tmp/cover_sections.docx" >/dev/null 2>&1
  soffice -env:UserInstallation="file://$tmp/profile" --headless --convert-to "txt:Text (encoded):UTF8" \
    --outdir "$tmp" "$tmp/cover_sections.docx" >/dev/null 2>&1
  cp "$tmp/cover_sections.rtf" cover_sections.libreoffice.rtf
  cp "$tmp/cover_sections.txt" cover_sections.libreoffice.txt
  rm -rf "$tmp"
fi
