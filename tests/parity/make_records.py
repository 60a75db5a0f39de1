#!/usr/bin/env python3
"""Writes the records that risk_answers and the page's module read: every
file of a seed corpus as four fields, and a generated table of field
texts. Usage: make_records.py CORPUS_DIR > records"""
import itertools
import os
import struct
import sys

# Pieces a field text is made of: digits of several scripts (in and beyond
# the BMP), signs, underscores, white space and its near misses, letters,
# and malformed UTF-8.
PIECES = [
    b"", b"0", b"1", b"2", b"9", b"-", b"+", b"_", b" ", b"\t", b"\x1f",
    "\u3000".encode(), "\u00a0".encode(), "\u200b".encode(),
    "\u0661".encode(), "\uff11".encode(), "\uff0b".encode(), "\U0001d7cf".encode(),
    "\u00b9".encode(), b"x", b".", b"e", b"\xc0", b"\xed\xa0\x80", b"\xe3\x80",
]


def record(kind, payload):
    return kind + struct.pack("<I", len(payload)) + payload


def field_texts():
    for length in range(4):
        for pieces in itertools.product(PIECES, repeat=length):
            yield b"".join(pieces)
    yield b"0" * 4299 + b"1"
    yield b"0" * 4300 + b"1"
    yield b" " * 100000 + b"1" + b" " * 100000
    yield "\u3000".encode() * 50000 + b"1"
    yield b"9" * 30
    yield b"-9223372036854775808"
    yield b"9223372036854775808"


def main():
    out = sys.stdout.buffer
    corpus = sys.argv[1]
    for name in sorted(os.listdir(corpus)):
        with open(os.path.join(corpus, name), "rb") as f:
            out.write(record(b"F", f.read()))
    for bits in itertools.product([b"0", b"1"], repeat=4):
        out.write(record(b"F", b"\xff".join(bits)))
    for text in field_texts():
        out.write(record(b"F", b"\xff".join([text, b"0", b"0", b"1"])))
        out.write(record(b"F", b"\xff".join([b"1", b"1", b"0", text])))


main()
