#!/usr/bin/env bash
# Opt-in comparison for password-protected packages, run from anywhere:
#   bench/docx_crypto_peers.sh
# On the same 1, 10 and 100 MB packages in the same run it times ./quarn encrypt and decrypt
# (Release build in build/release-bench) beside openssl enc over the raw bytes (AES-128-ECB, the
# cipher of standard encryption) and msoffcrypto-tool decrypting our output; with node and npm
# present it also has officecrypto-tool write agile inputs and times their decryption. Peak
# memory is the maximum resident size less that of `quarn --version`. Then it runs the Google
# Benchmark figures of bench/docx_crypto.cpp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_BENCH=ON -DQUARN_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target quarn_cli bench_docx_crypto >/dev/null
quarn="$build/apps/quarn/quarn"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pw=bench-password
key=000102030405060708090a0b0c0d0e0f

# Runs a command under /usr/bin/time; prints "seconds maxrss_kb".
timed() { /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }; cat "$work/time"; }
base_kb=$(timed "$quarn" --version | cut -d' ' -f2)
row() { # label MB seconds rss_kb
  awk -v l="$1" -v mb="$2" -v s="$3" -v kb="$4" -v b="$base_kb" \
    'BEGIN { printf "%-34s %4d MB %8.3f s %9.1f MB/s", l, mb, s, (s > 0 ? mb / s : 0); if (kb != "") printf " %8.1f MB peak", (kb - b) / 1024; printf "\n" }'
}

have_node=0
if command -v node >/dev/null && command -v npm >/dev/null; then
  (cd "$work" && npm init -y >/dev/null && npm install --silent officecrypto-tool@0.0.19 >/dev/null) && have_node=1
fi

for mb in 1 10 100; do
  plain="$work/plain_$mb.docx"
  # A package with one stored part of random bytes (msoffcrypto-tool insists on a ZIP inside).
  python3 -c "import sys, os, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z: z.writestr('word/media/random.bin', os.urandom(int(sys.argv[2]) << 20))" "$plain" "$mb"
  read -r s kb < <(timed "$quarn" encrypt "$plain" "$work/enc.docx" --password "$pw"); row "quarn encrypt (standard)" "$mb" "$s" "$kb"
  read -r s kb < <(timed "$quarn" decrypt "$work/enc.docx" "$work/dec.docx" --password "$pw"); row "quarn decrypt (standard)" "$mb" "$s" "$kb"
  cmp -s "$plain" "$work/dec.docx" || { echo "round trip differs" >&2; exit 1; }
  read -r s kb < <(timed openssl enc -aes-128-ecb -K "$key" -nosalt -in "$plain" -out "$work/raw.enc"); row "openssl enc -aes-128-ecb" "$mb" "$s" ""
  read -r s kb < <(timed openssl enc -d -aes-128-ecb -K "$key" -nosalt -in "$work/raw.enc" -out "$work/raw.dec"); row "openssl enc -d -aes-128-ecb" "$mb" "$s" ""
  if command -v msoffcrypto-tool >/dev/null; then
    read -r s kb < <(timed msoffcrypto-tool -p "$pw" "$work/enc.docx" "$work/dec2.docx"); row "msoffcrypto-tool decrypt (standard)" "$mb" "$s" ""
  fi
  if [ "$have_node" = 1 ]; then
    NODE_PATH="$work/node_modules" node -e 'const oc=require("officecrypto-tool"),fs=require("fs");
      fs.writeFileSync(process.argv[2], oc.encrypt(fs.readFileSync(process.argv[1]), {password: process.argv[3]}));' \
      "$plain" "$work/agile.docx" "$pw"
    read -r s kb < <(timed "$quarn" decrypt "$work/agile.docx" "$work/dec.docx" --password "$pw"); row "quarn decrypt (agile, 100k SHA-512)" "$mb" "$s" "$kb"
    cmp -s "$plain" "$work/dec.docx" || { echo "agile decrypt differs" >&2; exit 1; }
    if command -v msoffcrypto-tool >/dev/null; then
      read -r s kb < <(timed msoffcrypto-tool -p "$pw" "$work/agile.docx" "$work/dec2.docx"); row "msoffcrypto-tool decrypt (agile)" "$mb" "$s" ""
    fi
  fi
done
echo
QUARN_TEST_DATA="$root/tests/data" "$build/bench/docx_crypto"
