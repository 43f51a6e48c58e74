// Writes the encrypted fixtures: two by officecrypto-tool, the rest by this script from the
// published algorithms with node's crypto and the cfb package (see make_fixtures.sh).
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const CFB = require('cfb');
const oc = require('officecrypto-tool');

const dir = process.argv[2];
const password = 'Quarn-secret';
const pw = Buffer.from(password, 'utf16le');
const plain = fs.readFileSync(path.join(dir, 'plain.docx'));

function u32(v) { const b = Buffer.alloc(4); b.writeUInt32LE(v >>> 0); return b; }
function u64(v) { const b = Buffer.alloc(8); b.writeBigUInt64LE(BigInt(v)); return b; }
function hash(alg, ...parts) { const h = crypto.createHash(alg); parts.forEach(p => h.update(p)); return h.digest(); }
function pad(buf, n) { const len = Math.ceil(buf.length / n) * n; return Buffer.concat([buf, Buffer.alloc(len - buf.length)]); }
function aes(mode, key, iv, data, enc = true) {
  const c = (enc ? crypto.createCipheriv : crypto.createDecipheriv)(`aes-${key.length * 8}-${mode}`, key, iv);
  c.setAutoPadding(false);
  return Buffer.concat([c.update(data), c.final()]);
}
function compound(info, pkg) {
  const cfb = CFB.utils.cfb_new();
  CFB.utils.cfb_add(cfb, '/EncryptionInfo', info);
  CFB.utils.cfb_add(cfb, '/EncryptedPackage', pkg);
  return CFB.write(cfb, {type: 'buffer'});
}

function standard(keyBits) {
  const salt = crypto.randomBytes(16), verifier = crypto.randomBytes(16);
  let h = hash('sha1', salt, pw);
  for (let i = 0; i < 50000; i++) h = hash('sha1', u32(i), h);
  h = hash('sha1', h, u32(0));
  const x = (fill) => { const b = Buffer.alloc(64, fill); for (let i = 0; i < 20; i++) b[i] ^= h[i]; return hash('sha1', b); };
  const key = Buffer.concat([x(0x36), x(0x5c)]).subarray(0, keyBits / 8);
  const algId = {128: 0x660e, 192: 0x660f, 256: 0x6610}[keyBits];
  const csp = Buffer.from('Microsoft Enhanced RSA and AES Cryptographic Provider\0', 'utf16le');
  const header = Buffer.concat([u32(0x24), u32(0), u32(algId), u32(0x8004), u32(keyBits), u32(0x18), u32(0), u32(0), csp]);
  const info = Buffer.concat([Buffer.from([3, 0, 2, 0]), u32(0x24), u32(header.length), header, u32(16), salt,
    aes('ecb', key, null, verifier), u32(20), aes('ecb', key, null, pad(hash('sha1', verifier), 32))]);
  return compound(info, Buffer.concat([u64(plain.length), aes('ecb', key, null, pad(plain, 16))]));
}

function agile(alg, keyBits, spinCount, data) {
  const name = alg.toUpperCase().replace('-', '');
  const hashSize = hash(alg, Buffer.alloc(0)).length;
  const keySalt = crypto.randomBytes(16), pwSalt = crypto.randomBytes(16), pkgKey = crypto.randomBytes(keyBits / 8);
  const segIV = (i) => hash(alg, keySalt, u32(i)).subarray(0, 16);
  const segs = [];
  for (let i = 0, at = 0; at < data.length; i++, at += 4096)
    segs.push(aes('cbc', pkgKey, segIV(i), pad(data.subarray(at, at + 4096), 16)));
  const pkg = Buffer.concat([u64(data.length), ...segs]);
  let h = hash(alg, pwSalt, pw);
  for (let i = 0; i < spinCount; i++) h = hash(alg, u32(i), h);
  const keyFor = (block) => {
    const k = hash(alg, h, Buffer.from(block, 'hex'));
    return k.length >= keyBits / 8 ? k.subarray(0, keyBits / 8) : Buffer.concat([k, Buffer.alloc(keyBits / 8 - k.length, 0x36)]);
  };
  const verifier = crypto.randomBytes(16);
  const encInput = aes('cbc', keyFor('fea7d2763b4b9e79'), pwSalt, verifier);
  const encValue = aes('cbc', keyFor('d7aa0f6d3061344e'), pwSalt, pad(hash(alg, verifier), 16));
  const encKey = aes('cbc', keyFor('146e0be7abacd0d6'), pwSalt, pkgKey);
  const hmacKey = crypto.randomBytes(hashSize);
  const hmacValue = crypto.createHmac(alg, hmacKey).update(pkg).digest();
  const ivOf = (block) => hash(alg, keySalt, Buffer.from(block, 'hex')).subarray(0, 16);
  const encHmacKey = aes('cbc', pkgKey, ivOf('5fb2ad010cb9e1f6'), pad(hmacKey, 16));
  const encHmacValue = aes('cbc', pkgKey, ivOf('a0677f02b22c8433'), pad(hmacValue, 16));
  const params = `saltSize="16" blockSize="16" keyBits="${keyBits}" hashSize="${hashSize}" cipherAlgorithm="AES" ` +
    `cipherChaining="ChainingModeCBC" hashAlgorithm="${name}"`;
  const xml = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n' +
    '<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" ' +
    'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">' +
    `<keyData ${params} saltValue="${keySalt.toString('base64')}"/>` +
    `<dataIntegrity encryptedHmacKey="${encHmacKey.toString('base64')}" encryptedHmacValue="${encHmacValue.toString('base64')}"/>` +
    '<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">' +
    `<p:encryptedKey spinCount="${spinCount}" ${params} saltValue="${pwSalt.toString('base64')}" ` +
    `encryptedVerifierHashInput="${encInput.toString('base64')}" encryptedVerifierHashValue="${encValue.toString('base64')}" ` +
    `encryptedKeyValue="${encKey.toString('base64')}"/></keyEncryptor></keyEncryptors></encryption>`;
  const info = Buffer.concat([Buffer.from([4, 0, 4, 0]), u32(0x40), Buffer.from(xml, 'utf8')]);
  return compound(info, pkg);
}

(async () => {
  const w = (name, buf) => fs.writeFileSync(path.join(dir, name), buf);
  w('officecrypto_agile_sha512_aes256.docx', oc.encrypt(plain, {password}));
  w('officecrypto_standard_aes128.docx', oc.encrypt(plain, {password, type: 'standard'}));
  w('standard_aes256.docx', standard(256));
  w('agile_sha1_aes128.docx', agile('sha1', 128, 1000, plain));
  const two = fs.readFileSync(path.join(dir, 'plain_two_segments.docx'));
  w('agile_sha256_aes256_two_segments.docx', agile('sha256', 256, 2000, two));
})();
