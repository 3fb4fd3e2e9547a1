#!/usr/bin/env python3
"""Makes the file-layer fixtures with tools independent of the library: Python's zipfile for a
zip archive, hashlib's MD5 and a plain RC4 written here for an encrypted file. Run it in this
folder; the outputs are committed beside it."""
import hashlib
import zipfile

MAGIC = b"Morvenholt Crypted File"
PASS_PHRASE = b"Varandels:data-files/2007#Morvenholt-key"


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def encrypt(data):
    # The base provider's default RC4 key: 40 bits of the MD5 digest, then 11 zero bytes.
    key = hashlib.md5(PASS_PHRASE).digest()[:5] + bytes(11)
    return MAGIC + rc4(key, data)


with zipfile.ZipFile("other_program.zip", "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("first.txt", "Made by another program.\n" * 20)
    archive.writestr("second.txt", "Never read.\n")

with open("external.crypted", "wb") as f:
    f.write(encrypt(b"key=value\nplain text made outside the library\n"))
