#!/bin/bash
# `quarn print` against a print server of its own: a private cupsd (its own configuration folder,
# spool and socket, nothing of the system's touched) with two queues whose device is a small
# backend of this script that keeps each job's file and arguments: "office", described by a
# hand-written PPD (A4 and Letter, two trays, two-sided printing) and made the default, and "plain",
# a raw queue. Checks the queues and what each offers (--list), a job with copies, pages, sides,
# paper, tray and title (the file handed over is the PDF `quarn convert` writes: pdftotext and
# pdfinfo read the same text and page count; the arguments are what the server gave the backend),
# and the clear errors: unknown, stopped and refusing queues, impossible options, no server.
# With TEST_UI given, the print dialogs' tests run against the same server.
# Exits 77 (skipped) when cupsd or a poppler tool is missing.
set -u
quarn=$1
test_ui=${2:-}
for tool in cupsd lpadmin cupsenable cupsdisable cupsaccept cupsreject pdftotext pdfinfo; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "skipped: $tool is missing"; exit 77; }
done
PATH=$PATH:/usr/sbin
tmp=$(mktemp -d)
cupsd_pid=
trap '[ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
# The server's helpers may run as another user: the folder must be readable by them.
chmod 755 "$tmp"
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/log" ] && { echo "--- quarn output"; cat "$tmp/log"; }
  [ -f "$tmp/root/log/error_log" ] && { echo "--- cupsd log (last lines)"; tail -20 "$tmp/root/log/error_log"; }
  exit 1
}

root=$tmp/root
mkdir -p "$root"/{spool,tmp,cache,state,log,bin/backend} "$tmp/out"
chmod 777 "$tmp/out"
cat >"$root/cupsd.conf" <<EOF
Listen $root/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$root/cups-files.conf" <<EOF
ServerRoot $root
ServerBin $root/bin
RequestRoot $root/spool
TempDir $root/tmp
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
Printcap $root/printcap
Sandboxing Relaxed
EOF
# As root the server runs its jobs as lp; as anyone else, as that user.
if [ "$(id -u)" != 0 ]; then
  printf 'User %s\nGroup %s\n' "$(id -un)" "$(id -gn)" >>"$root/cups-files.conf"
fi
# The server starts backends through its own helper, from its ServerBin.
ln -s /usr/lib/cups/daemon "$root/bin/daemon"
# capture:PATH keeps the job's file as PATH and its arguments, one a line, as PATH.args.
cat >"$root/bin/backend/capture" <<'EOF'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Job capture"'; exit 0; fi
out=${DEVICE_URI#capture:}
printf '%s\n' "$@" >"$out.args.part"
if [ -n "$6" ]; then cat "$6"; else cat; fi >"$out.part"
mv "$out.part" "$out" && mv "$out.args.part" "$out.args"
EOF
# Mode 700: run as the server's own user, which may write to the output folder.
chmod 700 "$root/bin/backend/capture"
cat >"$tmp/office.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "OFFICE.PPD"
*Manufacturer: "Test"
*Product: "(Office)"
*ModelName: "Office Duplex"
*ShortNickName: "Office Duplex"
*NickName: "Office Duplex"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*ImageableArea Letter/US Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *InputSlot/Media Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Tray1
*InputSlot Tray1/Tray 1: "<</MediaPosition 1>>setpagedevice"
*InputSlot Manual/Manual Feed: "<</ManualFeed true>>setpagedevice"
*CloseUI: *InputSlot
*OpenUI *Duplex/Two-Sided: PickOne
*OrderDependency: 30 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
EOF

export CUPS_SERVER=$root/cups.sock
cupsd -c "$root/cupsd.conf" -s "$root/cups-files.conf" -f >"$tmp/cupsd.out" 2>&1 &
cupsd_pid=$!
# The waits below watch for state; their caps only bound a server that never comes, and are wide
# for a loaded machine.
for _ in $(seq 600); do [ -S "$root/cups.sock" ] && break; kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.05; done
if [ ! -S "$root/cups.sock" ]; then
  # Only a server that cannot run here at all (no root, a sandbox) is a reason to skip.
  [ "$(id -u)" = 0 ] && { cat "$tmp/cupsd.out"; fail "cupsd did not start"; }
  echo "skipped: a private cupsd cannot start here: $(head -c 300 "$tmp/cupsd.out")"
  exit 77
fi
lpadmin -p office -E -v "capture:$tmp/out/office.pdf" -P "$tmp/office.ppd" -D "Office printer" >/dev/null 2>&1 ||
  fail "lpadmin office"
lpadmin -p plain -E -v "capture:$tmp/out/plain.pdf" -m raw >/dev/null 2>&1 || fail "lpadmin plain"
lpadmin -d office >/dev/null 2>&1 || fail "lpadmin -d"

# A hand-written three-page document.
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Page one text\\page Page two text\\page Page three text\\par}\n' >"$tmp/doc.rtf"
"$quarn" convert "$tmp/doc.rtf" "$tmp/exported.pdf" >"$tmp/log" 2>&1 || fail "convert"

# --- the queues and what they offer
"$quarn" print --list >"$tmp/log" 2>&1 || fail "print --list"
grep -qx 'office (default)' "$tmp/log" || fail "--list does not show office as the default"
grep -qx 'plain' "$tmp/log" || fail "--list does not show plain"
grep -q '  description: Office printer' "$tmp/log" || fail "--list lacks office's description"
grep -q '  media: .*iso_a4_210x297mm' "$tmp/log" || fail "--list lacks A4"
grep -q '  media: .*na_letter_8.5x11in' "$tmp/log" || fail "--list lacks Letter"
grep -q '  media: .*\*' "$tmp/log" || fail "--list marks no default paper"
grep -q '  trays: .*manual' "$tmp/log" || fail "--list lacks the manual tray"
[ "$(grep -c '  two-sided: yes' "$tmp/log")" = 1 ] || fail "two-sided should be offered by office alone"

# --- a job with every option, on the default queue
wait_for() { for _ in $(seq 600); do [ -f "$1" ] && return 0; sleep 0.1; done; return 1; }
"$quarn" print "$tmp/doc.rtf" --copies 2 --pages 2-3 --sides long --media na_letter_8.5x11in --tray manual \
  --title "Quarterly report" >"$tmp/log" 2>&1 || fail "print with options"
grep -q '^job [0-9]* sent to office$' "$tmp/log" || fail "no job number reported"
wait_for "$tmp/out/office.pdf.args" || fail "the job never reached the device"
args=$tmp/out/office.pdf.args
[ "$(sed -n 3p "$args")" = "Quarterly report" ] || fail "title: $(sed -n 3p "$args")"
[ "$(sed -n 4p "$args")" = 2 ] || fail "copies: $(sed -n 4p "$args")"
options=$(sed -n 5p "$args")
for want in page-ranges=2-3 sides=two-sided-long-edge media=na_letter_8.5x11in InputSlot=Manual; do
  grep -q -- "$want" <<<"$options" || fail "the job's options lack $want: $options"
done
# The file on the device is the exported PDF: same pages, same text.
pages=$(pdfinfo "$tmp/out/office.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 3 ] || fail "the printed PDF has $pages pages"
pdftotext "$tmp/out/office.pdf" "$tmp/printed.txt" && pdftotext "$tmp/exported.pdf" "$tmp/exported.txt" ||
  fail "pdftotext"
grep -q 'Page two text' "$tmp/printed.txt" || fail "the printed PDF lacks the second page's text"
cmp -s "$tmp/printed.txt" "$tmp/exported.txt" || fail "printed and exported text differ"

# A named queue; one-sided by default.
"$quarn" print "$tmp/doc.rtf" --printer plain >"$tmp/log" 2>&1 || fail "print on plain"
wait_for "$tmp/out/plain.pdf.args" || fail "the plain job never reached the device"
[ "$(sed -n 3p "$tmp/out/plain.pdf.args")" = doc.rtf ] || fail "the job is not named after the file"

# --- errors: a clear message naming the queue, a non-zero status
expect_error() {
  local want=$1
  shift
  "$quarn" print "$@" >"$tmp/log" 2>&1 && fail "print $* succeeded"
  grep -qF -- "$want" "$tmp/log" || fail "print $*: expected \"$want\""
}
expect_error 'printer "nosuch" not found' "$tmp/doc.rtf" --printer nosuch
expect_error 'printer "plain" cannot print on both sides' "$tmp/doc.rtf" --printer plain --sides short
expect_error 'printer "office" has no paper "iso_a3_297x420mm"' "$tmp/doc.rtf" --media iso_a3_297x420mm
expect_error 'printer "office" has no tray "tray-9"' "$tmp/doc.rtf" --tray tray-9
expect_error 'the document has 3 pages' "$tmp/doc.rtf" --pages 2-5
expect_error 'ranges overlap' "$tmp/doc.rtf" --pages 2,1
expect_error '--copies needs a number' "$tmp/doc.rtf" --copies 0
cupsdisable -r "paper jam" office
expect_error 'printer "office" is stopped' "$tmp/doc.rtf"
cupsenable office
cupsreject -r "closed for service" plain
expect_error 'printer "plain" is not accepting jobs' "$tmp/doc.rtf" --printer plain
cupsaccept plain
CUPS_SERVER=$tmp/nowhere.sock expect_error 'cannot reach the print server' "$tmp/doc.rtf"

if [ -n "$test_ui" ]; then
  # "Print" with nothing set up: the default queue, the job named after the document.
  rm -f "$tmp/out/office.pdf" "$tmp/out/office.pdf.args"
  first=PrintQueueDialogs.PrintGoesToTheDefaultQueueUnderTheDocumentsName
  (cd "$(dirname "$0")/.." && QUARN_TEST_PRINT_QUEUES=1 "$test_ui" --gtest_brief=1 --gtest_filter="$first") \
    >"$tmp/log" 2>&1 || fail "the default queue's print test"
  grep -q 'PASSED.* 1 test' "$tmp/log" || fail "the default queue's print test did not run"
  wait_for "$tmp/out/office.pdf.args" || fail "the window's job never reached the default queue"
  [ "$(sed -n 3p "$tmp/out/office.pdf.args")" = quarterly.docx ] ||
    fail "the window's job is named $(sed -n 3p "$tmp/out/office.pdf.args")"
  [ "$(sed -n 4p "$tmp/out/office.pdf.args")" = 2 ] || fail "the window's job: copies $(sed -n 4p "$tmp/out/office.pdf.args")"
  rm -f "$tmp/out/office.pdf" "$tmp/out/office.pdf.args"
  (cd "$(dirname "$0")/.." && QUARN_TEST_PRINT_QUEUES=1 "$test_ui" --gtest_brief=1 --gtest_filter="PrintQueueDialogs.*-$first") \
    >"$tmp/log" 2>&1 || fail "the print dialogs' tests"
  grep -q 'PASSED.* 2 tests' "$tmp/log" || fail "the print dialogs' tests did not run"
  # The dialog's choices reached the device.
  wait_for "$tmp/out/office.pdf.args" || fail "the dialog's job never reached the device"
  [ "$(sed -n 4p "$tmp/out/office.pdf.args")" = 3 ] || fail "dialog job: copies $(sed -n 4p "$tmp/out/office.pdf.args")"
  options=$(sed -n 5p "$tmp/out/office.pdf.args")
  for want in page-ranges=1 sides=two-sided-short-edge PageSize=Letter InputSlot=Manual; do
    grep -q -- "$want" <<<"$options" || fail "the dialog job's options lack $want: $options"
  done
  pdftotext "$tmp/out/office.pdf" - | grep -q 'printed from the dialog' || fail "the dialog job's text"
fi
echo "ok: print queues"
