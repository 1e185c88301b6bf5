#!/usr/bin/env python3
"""Generates the code-page tables in input/tables/ from the published mappings on this machine:
Python's codec tables, and glibc's iconv converters and charmaps for the pages Python lacks.

Undefined positions become U+FFFD, with the exceptions the converters rely on (U+FFFF in CP869,
the byte value itself in Windows-874). Pages with no mapping on this machine get no table; their
converters fall back to U+FFFD.

Run from the repository root: python3 tools/gen_codepage_tables.py
"""
import codecs
import ctypes
import gzip
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "input", "tables")
CHARMAPS = "/usr/share/i18n/charmaps"
BAD = 0xFFFD

# ---------------------------------------------------------------------------------------------
# Sources


class Iconv:
    """glibc's iconv through ctypes, so that no process is started per byte sequence."""

    def __init__(self):
        libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.open = libc.iconv_open
        self.open.restype = ctypes.c_void_p
        self.open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.conv = libc.iconv
        self.conv.restype = ctypes.c_size_t
        self.conv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                              ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
        self.close = libc.iconv_close
        self.close.argtypes = [ctypes.c_void_p]
        self.handles = {}

    def decode(self, charset, data):
        """The text data stands for, or None when the converter rejects it or leaves bytes over."""
        cd = self.handles.get(charset)
        if cd is None:
            cd = self.open(b"UTF-32LE", charset.encode())
            if cd in (None, ctypes.c_void_p(-1).value):
                raise LookupError(charset)
            self.handles[charset] = cd
        self.conv(cd, None, None, None, None)  # back to the initial shift state
        inbuf = ctypes.create_string_buffer(bytes(data), len(data))
        outbuf = ctypes.create_string_buffer(64)
        inp = ctypes.c_char_p(ctypes.addressof(inbuf))
        outp = ctypes.c_char_p(ctypes.addressof(outbuf))
        inleft = ctypes.c_size_t(len(data))
        outleft = ctypes.c_size_t(64)
        r = self.conv(cd, ctypes.byref(inp), ctypes.byref(inleft), ctypes.byref(outp), ctypes.byref(outleft))
        if r == ctypes.c_size_t(-1).value or inleft.value != 0:
            return None
        n = 64 - outleft.value
        return outbuf.raw[:n].decode("utf-32-le")


ICONV = Iconv()


def charmap_bytes(name):
    """Single-byte entries of a glibc charmap file: byte -> code point."""
    result = {}
    with gzip.open(os.path.join(CHARMAPS, name + ".gz"), "rt", encoding="latin-1") as f:
        in_map = False
        for line in f:
            if line.startswith("CHARMAP"):
                in_map = True
                continue
            if line.startswith("END CHARMAP"):
                break
            m = re.match(r"<U([0-9A-Fa-f]{4,8})>\s+/x([0-9a-fA-F]{2})\s", line) if in_map else None
            if m:
                result.setdefault(int(m.group(2), 16), int(m.group(1), 16))
    return result


def decode_one(source, data):
    """One code point for the byte sequence data, or None. source is ("py", codec),
    ("iconv", charset) or ("charmap", file name)."""
    kind, name = source
    if kind == "py":
        try:
            s = bytes(data).decode(name)
        except UnicodeDecodeError:
            return None
    elif kind == "iconv":
        s = ICONV.decode(name, data)
        if s is None:
            return None
    else:
        if len(data) != 1:
            return None
        cp = charmap_bytes_cached(name).get(data[0])
        return cp if cp is not None and cp <= 0xFFFF else None
    if len(s) != 1 or ord(s) > 0xFFFF:
        return None
    return ord(s)


_charmaps = {}


def charmap_bytes_cached(name):
    if name not in _charmaps:
        _charmaps[name] = charmap_bytes(name)
    return _charmaps[name]


def byte_range(source, first, last, undefined=BAD):
    out = []
    for b in range(first, last + 1):
        v = decode_one(source, [b])
        out.append(undefined if v is None else v)
    return out


# ---------------------------------------------------------------------------------------------
# Single-byte pages

PY = lambda n: ("py", n)  # noqa: E731
ICONV_SRC = lambda n: ("iconv", n)  # noqa: E731
CHARMAP = lambda n: ("charmap", n)  # noqa: E731

# (table name, code page, source); the upper halves 0x80-0xFF. No mapping of Mac Hebrew (10005)
# or Mac Thai (10021) is available here.
HIGH_MAPS = [
    ("CP437Map", 437, PY("cp437")),
    ("Windows708Map", 708, ICONV_SRC("ASMO-708")),
    ("Windows737Map", 737, PY("cp737")),
    ("Windows775Map", 775, PY("cp775")),
    ("CP850Map", 850, PY("cp850")),
    ("CP852Map", 852, PY("cp852")),
    ("CP855Map", 855, PY("cp855")),
    ("CP857Map", 857, PY("cp857")),
    ("IBM860Map", 860, PY("cp860")),
    ("CP861Map", 861, PY("cp861")),
    ("CP862Map", 862, PY("cp862")),
    ("CP863Map", 863, PY("cp863")),
    ("Windows864Map", 864, PY("cp864")),
    ("CP865Map", 865, PY("cp865")),
    ("CP866Map", 866, PY("cp866")),
    ("CP869Map", 869, PY("cp869")),
    ("Windows874Map", 874, PY("cp874")),
    ("CP1250Map", 1250, PY("cp1250")),
    ("CP1251Map", 1251, PY("cp1251")),
    ("CP1252Map", 1252, PY("cp1252")),
    ("CP1253Map", 1253, PY("cp1253")),
    ("CP1254Map", 1254, PY("cp1254")),
    ("CP1255Map", 1255, PY("cp1255")),
    ("CP1256Map", 1256, PY("cp1256")),
    ("CP1257Map", 1257, PY("cp1257")),
    ("CP1258Map", 1258, PY("cp1258")),
    ("MacRomanMap", 10000, PY("mac_roman")),
    ("MacArabicMap", 10004, PY("mac_arabic")),
    ("MacGreekMap", 10006, PY("mac_greek")),
    ("MacCyrillicMap", 10007, PY("mac_cyrillic")),
    ("MacRomaniaMap", 10010, PY("mac_romanian")),
    ("MacUkraineMap", 10017, ICONV_SRC("MAC-UK")),
    ("MacCentralEuropeMap", 10029, PY("mac_latin2")),
    ("MacIcelandicMap", 10079, PY("mac_iceland")),
    ("MacTurkishMap", 10081, PY("mac_turkish")),
    ("MacCroatianMap", 10082, PY("mac_croatian")),
    ("KOI8_RMap", 20866, PY("koi8_r")),
]


def high_map(name, cp, source):
    values = byte_range(source, 0x80, 0xFF)
    if name == "CP869Map":
        values = [0xFFFF if v == BAD else v for v in values]
    elif name == "Windows874Map":
        values = [0x80 + i if v == BAD else v for i, v in enumerate(values)]
    return values


ISO_MAPS = [
    ("ISO8859_2Map", 28592, PY("iso8859_2")),
    ("ISO8859_3Map", 28593, PY("iso8859_3")),
    ("ISO8859_4Map", 28594, PY("iso8859_4")),
    ("ISO8859_10Map", 28600, PY("iso8859_10")),
    ("ISO8859_13Map", 28603, PY("iso8859_13")),
    ("ISO8859_14Map", 28604, PY("iso8859_14")),
    ("ISO8859_16Map", 28606, PY("iso8859_16")),
]

# Whole-byte tables for the single-byte pages that the per-byte conversion serves. None as source:
# a page that is multi-byte in truth; single bytes below 0x80 are ASCII there and the rest has no
# single-byte meaning. "none": no mapping on this machine, every byte but 0 gives U+FFFD.
BYTE_MAPS = [
    (37, PY("cp037")), (500, PY("cp500")), (709, CHARMAP("ASMO_449")), (720, PY("cp720")),
    (870, CHARMAP("IBM870")), (875, PY("cp875")), (1026, PY("cp1026")), (1047, CHARMAP("IBM1047")),
    (1140, PY("cp1140")), (1141, ICONV_SRC("IBM1141")), (1142, ICONV_SRC("IBM1142")),
    (1143, ICONV_SRC("IBM1143")), (1144, ICONV_SRC("IBM1144")), (1145, ICONV_SRC("IBM1145")),
    (1146, ICONV_SRC("IBM1146")), (1147, ICONV_SRC("IBM1147")), (1148, ICONV_SRC("IBM1148")),
    (1149, ICONV_SRC("IBM1149")), (20105, CHARMAP("ISO_646.IRV")), (20106, CHARMAP("DIN_66003")),
    (20107, CHARMAP("SEN_850200_B")), (20108, CHARMAP("NS_4551-1")), (20127, PY("ascii")),
    (20261, CHARMAP("T.61-8BIT")), (20269, CHARMAP("ISO_6937")), (20273, PY("cp273")),
    (20277, CHARMAP("IBM277")), (20278, CHARMAP("IBM278")), (20280, CHARMAP("IBM280")),
    (20284, CHARMAP("IBM284")), (20285, CHARMAP("IBM285")), (20290, CHARMAP("IBM290")),
    (20297, CHARMAP("IBM297")), (20420, CHARMAP("IBM420")), (20423, CHARMAP("IBM423")),
    (20424, PY("cp424")), (20871, CHARMAP("IBM871")), (20880, CHARMAP("IBM880")),
    (20905, CHARMAP("IBM905")), (21025, ICONV_SRC("IBM1025")), (21866, PY("koi8_u")),
    (38598, PY("iso8859_8")),
    # Mixed EBCDIC pages: their single-byte halves; shifted double-byte text stays undecoded.
    (50930, CHARMAP("IBM290")), (50931, PY("cp037")), (50937, PY("cp037")),
    # Multi-byte in truth.
    (1361, None), (10001, None), (10002, None), (10003, None), (10008, None), (20000, None),
    (20001, None), (20002, None), (20003, None), (20004, None), (20005, None), (20932, None),
    (20936, None), (20949, None), (50229, None), (52936, None), (57002, None), (57003, None),
    (57004, None), (57005, None), (57006, None), (57007, None), (57008, None), (57009, None),
    (57010, None), (57011, None),
    # No mapping here: Transparent Arabic, IBM Korean/Thai extended, IBM Latin-1 with euro, the
    # Cyrillic lower-case page, the EBCDIC double-byte pages without a single-byte half here, and
    # UTF-32, whose single bytes mean nothing on their own.
    (710, "none"), (20833, "none"), (20838, "none"), (20924, "none"), (21027, "none"),
    (50933, "none"), (50935, "none"), (50936, "none"), (50939, "none"), (12000, "none"), (12001, "none"),
]


def byte_map(source):
    if source is None:
        return list(range(0x80)) + [BAD] * 0x80
    if source == "none":
        return [0] + [BAD] * 255
    values = byte_range(source, 0, 0xFF)
    values[0] = 0
    return values


# ---------------------------------------------------------------------------------------------
# 94 x 94 sets: linear index (row - 0x21) * 94 + (column - 0x21)


def rows(*spans):
    s = set()
    for a, b in spans:
        s.update(range(a, b + 1))
    return s


def set94(decode, defined_rows):
    out = []
    for r in range(0x21, 0x7F):
        for c in range(0x21, 0x7F):
            v = decode(r, c) if r in defined_rows else None
            out.append(BAD if v is None else v)
    return out


def gb2312():
    return set94(lambda r, c: decode_one(PY("gb2312"), [r | 0x80, c | 0x80]), rows((0x21, 0x29), (0x30, 0x77)))


def ksc5601():
    return set94(lambda r, c: decode_one(PY("euc_kr"), [r | 0x80, c | 0x80]),
                 rows((0x21, 0x2C), (0x30, 0x48), (0x4A, 0x7D)))


def jisx0208():
    return set94(lambda r, c: decode_one(PY("euc_jp"), [r | 0x80, c | 0x80]), rows((0x21, 0x27), (0x30, 0x73)))


def jisx0212():
    return set94(lambda r, c: decode_one(PY("euc_jp"), [0x8F, r | 0x80, c | 0x80]),
                 rows((0x22, 0x22), (0x26, 0x27), (0x29, 0x2B), (0x30, 0x6D)))


def cns11643_1():
    return set94(lambda r, c: decode_one(ICONV_SRC("EUC-TW"), [r | 0x80, c | 0x80]),
                 rows((0x21, 0x27), (0x42, 0x42), (0x44, 0x7D)))


def cns11643_2():
    return set94(lambda r, c: decode_one(ICONV_SRC("EUC-TW"), [0x8E, 0xA2, r | 0x80, c | 0x80]),
                 rows((0x21, 0x72)))


# ---------------------------------------------------------------------------------------------
# GBK / Windows-936 and GB 18030

GBK_TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))  # 190


def gbk_user_defined(lead, trail):
    return ((0xAA <= lead <= 0xAF or 0xF8 <= lead <= 0xFE) and 0xA1 <= trail <= 0xFE) or \
           (0xA1 <= lead <= 0xA7 and 0x40 <= trail <= 0xA0)


def gbk():
    """All two-byte GBK codes, leads 0x81-0xFE by the 190 trails. The user-defined areas map into
    the Private Use Area as Windows-936 does; GB 18030 keeps the same assignments there."""
    out = []
    for lead in range(0x81, 0xFF):
        for trail in GBK_TRAILS:
            v = decode_one(PY("gbk"), [lead, trail])
            if v is None and gbk_user_defined(lead, trail):
                v = decode_one(PY("gb18030"), [lead, trail])
                if v is not None and not 0xE000 <= v <= 0xF8FF:
                    v = None
            out.append(BAD if v is None else v)
    return out


GB18030_ADD_LEADS = [0xA2, 0xA8, 0xA9, 0xFE]


def gb18030_additions(gbk_table):
    """Where GB 18030 differs from GBK in rows A2, A8, A9 and FE; 0 where it does not."""
    out = []
    for lead in GB18030_ADD_LEADS:
        for i, trail in enumerate(GBK_TRAILS):
            v = decode_one(PY("gb18030"), [lead, trail])
            g = gbk_table[(lead - 0x81) * 190 + i]
            out.append(v if v is not None and v != g else 0)
    return out


def gb18030_ranges():
    """The four-byte codes of the Basic Multilingual Plane as runs: linear index ranges whose code
    points are consecutive."""
    ranges = []
    index = 0
    start = None
    for b1 in range(0x81, 0x85):
        for b2 in range(0x30, 0x3A):
            for b3 in range(0x81, 0xFF):
                for b4 in range(0x30, 0x3A):
                    v = decode_one(PY("gb18030"), [b1, b2, b3, b4])
                    if v is not None:
                        if start is not None and v == start[2] + (index - start[0]) and index == start[1] + 1:
                            start[1] = index
                        else:
                            if start is not None:
                                ranges.append(tuple(start))
                            start = [index, index, v]
                    index += 1
    if start is not None:
        ranges.append(tuple(start))
    return ranges


# ---------------------------------------------------------------------------------------------
# Korean: Unified Hangul Code

UHC1_TRAILS = list(range(0x41, 0x5B)) + list(range(0x61, 0x7B)) + list(range(0x81, 0xFF))  # 178
UHC2_TRAILS = list(range(0x41, 0x5B)) + list(range(0x61, 0x7B)) + list(range(0x81, 0xA1))  # 84


def uhc(leads, trails):
    out = []
    for lead in leads:
        for trail in trails:
            v = decode_one(PY("cp949"), [lead, trail])
            out.append(BAD if v is None else v)
    return out


# ---------------------------------------------------------------------------------------------
# Japanese: Windows-932 double bytes

SJIS_TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))  # 188
SJIS_LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))  # 60


def cp932():
    out = []
    for lead in SJIS_LEADS:
        for ti, trail in enumerate(SJIS_TRAILS):
            if 0xF0 <= lead <= 0xF9:
                v = 0xE000 + (lead - 0xF0) * 188 + ti  # user-defined characters
            else:
                v = decode_one(PY("cp932"), [lead, trail])
            out.append(BAD if v is None else v)
    return out


# ---------------------------------------------------------------------------------------------
# Big5 with the Windows-950 additions

BIG5_TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))  # 157


def cp950():
    out = []
    for lead in range(0xA1, 0xFA):
        for trail in BIG5_TRAILS:
            code = (lead << 8) | trail
            if lead <= 0xA2 or 0xF9D6 <= code <= 0xF9FE:
                v = decode_one(PY("cp950"), [lead, trail])
            elif code == 0xA3E1:
                v = 0x20AC
            elif 0xC6A1 <= code <= 0xC6FE or 0xC800 <= code <= 0xC8FE or code == 0xF9FF:
                v = None
            else:
                v = decode_one(PY("big5"), [lead, trail])
            out.append(BAD if v is None else v)
    return out


# ---------------------------------------------------------------------------------------------
# Output

HEADER = "// Generated by tools/gen_codepage_tables.py from Python's codec tables and glibc's iconv. Do not edit."


def emit_array(name, values, per_line=12):
    lines = [f"const char16_t {name}[{len(values)}] = {{"]
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(f"0x{v:04X}" for v in values[i:i + per_line]) + ",")
    lines.append("};")
    return "\n".join(lines)


def write(file_name, body):
    parts = [HEADER, '#include "input/tables/CodePageTables.h"', "", "namespace quillon {", ""]
    parts += body
    parts += ["}  // namespace quillon", ""]
    with open(os.path.join(OUT, file_name), "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


def finder(func, entries):
    lines = [f"const char16_t* {func}(int CodePage) {{", "  switch (CodePage) {"]
    for name, cp in entries:
        lines.append(f"    case {cp}: return {name};")
    lines += ["    default: return nullptr;", "  }", "}", ""]
    return lines


def main():
    body = []
    for name, cp, src in HIGH_MAPS:
        body += [emit_array(name, high_map(name, cp, src), 8), ""]
    body += finder("FindHighMap", [(n, cp) for n, cp, _ in HIGH_MAPS])
    write("HighMaps.cpp", body)

    body = []
    for name, cp, src in ISO_MAPS:
        body += [emit_array(name, byte_range(src, 0xA0, 0xFF), 8), ""]
    body += finder("FindIsoMap", [(n, cp) for n, cp, _ in ISO_MAPS])
    cp922 = byte_range(CHARMAP("IBM922"), 0, 0xFF)
    body += [emit_array("CP922_1Map", cp922[0xA0:0xB0], 8), ""]
    body += [emit_array("CP922_2Map", cp922[0xD0:0xE0], 8), ""]
    body += [emit_array("CP922_3Map", cp922[0xF0:0x100], 8), ""]
    write("IsoMaps.cpp", body)

    body = []
    for cp, src in BYTE_MAPS:
        body += [emit_array(f"CP{cp}ByteMap", byte_map(src), 8), ""]
    body += finder("FindByteMap", [(f"CP{cp}ByteMap", cp) for cp, _ in BYTE_MAPS])
    write("ByteMaps.cpp", body)

    gbk_table = gbk()
    ranges = gb18030_ranges()
    body = [emit_array("GB2312Map", gb2312()), "", emit_array("GBKMap", gbk_table), "",
            emit_array("GB18030AddMap", gb18030_additions(gbk_table)), "",
            f"const TGB18030Range GB18030Uni_charset2uni_ranges[{len(ranges)}] = {{"]
    for first, last, base in ranges:
        body.append(f"    {{{first}, {last}, 0x{base:04X}}},")
    body += ["};", f"const int GB18030RangeCount = {len(ranges)};", ""]
    write("ChineseTables.cpp", body)

    write("CnsTables.cpp", [emit_array("CNS11643_1Map", cns11643_1()), "",
                            emit_array("CNS11643_2Map", cns11643_2()), ""])
    write("Big5Tables.cpp", [emit_array("CP950Map", cp950()), ""])
    write("KoreanTables.cpp", [emit_array("KSC5601Map", ksc5601()), "",
                               emit_array("UHC_1Map", uhc(range(0x81, 0xA1), UHC1_TRAILS)), "",
                               emit_array("UHC_2Map", uhc(range(0xA1, 0xC7), UHC2_TRAILS)), ""])
    write("JapaneseTables.cpp", [emit_array("JIS_X0208Map", jisx0208()), "",
                                 emit_array("JIS_X0212Map", jisx0212()), "", emit_array("CP932Map", cp932()), ""])


if __name__ == "__main__":
    main()
