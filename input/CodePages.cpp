/*
 * Holds the registry of code pages the reader decodes and resolves charset names to code pages.
 * Two static tables hold the data: one record per code page with its description, converter family
 * and font character set, and one group of lower-case charset names per code page. On first use,
 * each table is copied into a heap list that a file-scope pointer keeps. The converter list is
 * sorted by code page lazily, on the first Find after an Add, while the name list is sorted once
 * when it is built. StrToCodePageInfo resolves names with an exact case-insensitive match and then
 * a substring match, and CodePageToCharSet reads the converter list.
 */
#include "input/CodePages.h"

#include <algorithm>
#include <initializer_list>

namespace quillon {

namespace {

// One row of the code page registry. CodePage is the key that TBuffConvInfoList::Find searches on.
struct TCodePageRecord {
  int CodePage;
  // Human-readable description, copied into the converter list by GetConvInfoList. It is not one
  // of the names that StrToCodePage matches; those come from CharsetNameRecords.
  const char16_t* Name;
  // Converter family of the page, which GetConvInfoList turns into a factory through
  // ConverterClassFor.
  TBuffConvKind Kind;
  // Font character set returned by CodePageToCharSet. 0xFFFF marks a page with none, and that
  // function reports such a page as 1.
  uint16_t CharSet;
};

// Every code page the reader decodes, with its converter family and font character set.
const TCodePageRecord CodePageRecords[] = {
    {-1, u"Unknown", ckSingleByte, 0xFFFF},
    {0, u"Default ANSI CP", ckSingleByte, 1},
    {1, u"Default OEM CP", ckSingleByte, 255},
    {2, u"Default MAC CP", ckSingleByte, 77},
    {37, u"IBM EBCDIC US-Canada", ckSingleByte, 0},
    {437, u"OEM United States", ckHighMap, 0},
    {500, u"IBM EBCDIC International", ckSingleByte, 0},
    {708, u"Arabic (ASMO 708)", ckHighMap, 178},
    {709, u"Arabic (ASMO-449+, BCON V4)", ckSingleByte, 178},
    {710, u"Arabic - Transparent Arabic", ckSingleByte, 178},
    {720, u"Arabic (Transparent ASMO); Arabic (DOS)", ckSingleByte, 178},
    {737, u"OEM Greek (formerly 437G); Greek (DOS)", ckHighMap, 161},
    {775, u"OEM Baltic; Baltic (DOS)", ckHighMap, 186},
    {850, u"OEM Multilingual Latin 1; Western European (DOS)", ckHighMap, 0},
    {852, u"OEM Latin 2; Central European (DOS)", ckHighMap, 238},
    {855, u"OEM Cyrillic (primarily Russian)", ckHighMap, 204},
    {857, u"OEM Turkish; Turkish (DOS)", ckHighMap, 162},
    {858, u"OEM Multilingual Latin 1 + Euro symbol", ckSingleByte, 0},
    {860, u"OEM Portuguese; Portuguese (DOS)", ckHighMap, 0},
    {861, u"OEM Icelandic; Icelandic (DOS)", ckHighMap, 0},
    {862, u"OEM Hebrew; Hebrew (DOS)", ckHighMap, 177},
    {863, u"OEM French Canadian; French Canadian (DOS)", ckHighMap, 0},
    {864, u"OEM Arabic; Arabic (864)", ckHighMap, 178},
    {865, u"OEM Nordic; Nordic (DOS)", ckHighMap, 0},
    {866, u"OEM Russian; Cyrillic (DOS)", ckHighMap, 204},
    {869, u"OEM Modern Greek; Greek, Modern (DOS)", ckHighMap, 161},
    {870, u"IBM EBCDIC Multilingual/ROECE (Latin 2); IBM EBCDIC Multilingual Latin 2", ckSingleByte, 238},
    {874, u"ANSI/OEM Thai (ISO 8859-11); Thai (Windows)", ckHighMap, 222},
    {875, u"IBM EBCDIC Greek Modern", ckSingleByte, 161},
    {922, u"IBM Estonian", ckSingleByte, 186},
    {932, u"ANSI/OEM Japanese; Japanese (Shift-JIS)", ckShiftJis932, 128},
    {936, u"ANSI/OEM Simplified Chinese (PRC, Singapore); Chinese Simplified (GB2312)", ckIBM936, 134},
    {943, u"IBM Japanese (Shift-JIS)", ckShiftJis932, 128},
    {949, u"ANSI/OEM Korean (Unified Hangul Code)", ckHangeul949, 129},
    {950, u"ANSI/OEM Traditional Chinese (Taiwan; Hong Kong SAR, PRC); Chinese Traditional (Big5)", ckBig5CP950, 136},
    {1026, u"IBM EBCDIC Turkish (Latin 5)", ckSingleByte, 162},
    {1047, u"IBM EBCDIC Latin 1/Open System", ckSingleByte, 0},
    {1140, u"IBM EBCDIC US-Canada (037 + Euro symbol)", ckSingleByte, 0},
    {1141, u"IBM EBCDIC Germany (20273 + Euro symbol)", ckSingleByte, 0},
    {1142, u"IBM EBCDIC Denmark-Norway (20277 + Euro symbol)", ckSingleByte, 0},
    {1143, u"IBM EBCDIC Finland-Sweden (20278 + Euro symbol)", ckSingleByte, 0},
    {1144, u"IBM EBCDIC Italy (20280 + Euro symbol)", ckSingleByte, 0},
    {1145, u"IBM EBCDIC Latin America-Spain (20284 + Euro symbol)", ckSingleByte, 0},
    {1146, u"IBM EBCDIC United Kingdom (20285 + Euro symbol)", ckSingleByte, 0},
    {1147, u"IBM EBCDIC France (20297 + Euro symbol)", ckSingleByte, 0},
    {1148, u"IBM EBCDIC International (500 + Euro symbol)", ckSingleByte, 0},
    {1149, u"IBM EBCDIC Icelandic (20871 + Euro symbol)", ckSingleByte, 0},
    {1200, u"Unicode UTF-16, little endian byte order", ckPassThrough, 1},
    {1201, u"Unicode UTF-16, big endian byte order", ckPassThrough, 1},
    {1250, u"ANSI Central European; Central European (Windows)", ckHighMap, 238},
    {1251, u"ANSI Cyrillic; Cyrillic (Windows)", ckHighMap, 204},
    {1252, u"ANSI Latin 1; Western European (Windows)", ckHighMap, 0},
    {1253, u"ANSI Greek; Greek (Windows)", ckHighMap, 161},
    {1254, u"ANSI Turkish; Turkish (Windows)", ckHighMap, 162},
    {1255, u"ANSI Hebrew; Hebrew (Windows)", ckHighMap, 177},
    {1256, u"ANSI Arabic; Arabic (Windows)", ckHighMap, 178},
    {1257, u"ANSI Baltic; Baltic (Windows)", ckHighMap, 186},
    {1258, u"ANSI/OEM Vietnamese; Vietnamese (Windows)", ckHighMap, 163},
    {1361, u"Korean (Johab)", ckSingleByte, 130},
    {10000, u"MAC Roman; Western European (Mac)", ckHighMap, 0},
    {10001, u"Japanese (Mac)", ckSingleByte, 128},
    {10002, u"MAC Traditional Chinese (Big5); Chinese Traditional (Mac)", ckSingleByte, 136},
    {10003, u"Korean (Mac)", ckSingleByte, 129},
    {10004, u"Arabic (Mac)", ckHighMap, 178},
    {10005, u"Hebrew (Mac)", ckHighMap, 177},
    {10006, u"Greek (Mac)", ckHighMap, 161},
    {10007, u"Cyrillic (Mac)", ckHighMap, 204},
    {10008, u"MAC Simplified Chinese (GB 2312); Chinese Simplified (Mac)", ckSingleByte, 134},
    {10010, u"Romanian (Mac)", ckHighMap, 238},
    {10017, u"Ukrainian (Mac)", ckHighMap, 204},
    {10021, u"Thai (Mac)", ckHighMap, 222},
    {10029, u"MAC Latin 2; Central European (Mac)", ckHighMap, 238},
    {10079, u"Icelandic (Mac)", ckHighMap, 0},
    {10081, u"Turkish (Mac)", ckHighMap, 162},
    {10082, u"Croatian (Mac)", ckHighMap, 238},
    {12000, u"Unicode UTF-32, little endian byte order", ckSingleByte, 1},
    {12001, u"Unicode UTF-32, big endian byte order", ckSingleByte, 1},
    {20000, u"CNS Taiwan; Chinese Traditional (CNS)", ckSingleByte, 136},
    {20001, u"TCA Taiwan", ckSingleByte, 136},
    {20002, u"Eten Taiwan; Chinese Traditional (Eten)", ckSingleByte, 136},
    {20003, u"IBM5550 Taiwan", ckSingleByte, 136},
    {20004, u"TeleText Taiwan", ckSingleByte, 136},
    {20005, u"Wang Taiwan", ckSingleByte, 136},
    {20105, u"IA5 (IRV International Alphabet No. 5, 7-bit); Western European (IA5)", ckSingleByte, 0},
    {20106, u"IA5 German (7-bit)", ckSingleByte, 0},
    {20107, u"IA5 Swedish (7-bit)", ckSingleByte, 0},
    {20108, u"IA5 Norwegian (7-bit)", ckSingleByte, 0},
    {20127, u"US-ASCII (7-bit)", ckSingleByte, 0},
    {20261, u"T.61", ckSingleByte, 0},
    {20269, u"ISO 6937 Non-Spacing Accent", ckSingleByte, 0},
    {20273, u"IBM EBCDIC Germany", ckSingleByte, 0},
    {20277, u"IBM EBCDIC Denmark-Norway", ckSingleByte, 0},
    {20278, u"IBM EBCDIC Finland-Sweden", ckSingleByte, 0},
    {20280, u"IBM EBCDIC Italy", ckSingleByte, 0},
    {20284, u"IBM EBCDIC Latin America-Spain", ckSingleByte, 0},
    {20285, u"IBM EBCDIC United Kingdom", ckSingleByte, 0},
    {20290, u"IBM EBCDIC Japanese Katakana Extended", ckSingleByte, 128},
    {20297, u"IBM EBCDIC France", ckSingleByte, 0},
    {20420, u"IBM EBCDIC Arabic", ckSingleByte, 178},
    {20423, u"IBM EBCDIC Greek", ckSingleByte, 161},
    {20424, u"IBM EBCDIC Hebrew", ckSingleByte, 177},
    {20833, u"IBM EBCDIC Korean Extended", ckSingleByte, 129},
    {20838, u"IBM EBCDIC Thai", ckSingleByte, 222},
    {20866, u"Russian (KOI8-R); Cyrillic (KOI8-R)", ckHighMap, 204},
    {20871, u"IBM EBCDIC Icelandic", ckSingleByte, 0},
    {20880, u"IBM EBCDIC Cyrillic Russian", ckSingleByte, 204},
    {20905, u"IBM EBCDIC Turkish", ckSingleByte, 162},
    {20924, u"IBM EBCDIC Latin 1/Open System (1047 + Euro symbol)", ckSingleByte, 0},
    {20932, u"Japanese (JIS 0208-1990 and 0212-1990)", ckSingleByte, 128},
    {20936, u"Simplified Chinese (GB2312); Chinese Simplified (GB2312-80)", ckSingleByte, 134},
    {20949, u"Korean Wansung", ckSingleByte, 129},
    {21025, u"IBM EBCDIC Cyrillic Serbian-Bulgarian", ckSingleByte, 204},
    {21027, u"(deprecated)", ckSingleByte, 0xFFFF},
    {21866, u"Ukrainian (KOI8-U); Cyrillic (KOI8-U)", ckSingleByte, 204},
    {28591, u"ISO 8859-1 Latin 1; Western European (ISO)", ckPassThrough, 0},
    {28592, u"ISO 8859-2 Central European; Central European (ISO)", ckIsoMap, 238},
    {28593, u"ISO 8859-3 Latin 3", ckIsoMap, 0},
    {28594, u"ISO 8859-4 Baltic", ckIsoMap, 0},
    {28595, u"ISO 8859-5 Cyrillic", ckSingleByte, 204},
    {28596, u"ISO 8859-6 Arabic", ckSingleByte, 178},
    {28597, u"ISO 8859-7 Greek", ckSingleByte, 161},
    {28598, u"ISO 8859-8 Hebrew; Hebrew (ISO-Visual)", ckSingleByte, 177},
    {28599, u"ISO 8859-9 Turkish", ckSingleByte, 162},
    {28600, u"ISO 8859-10 Nordic", ckIsoMap, 0},
    {28601, u"ISO 8859-11 Thai", ckSingleByte, 222},
    {28603, u"ISO 8859-13 Estonian", ckIsoMap, 186},
    {28604, u"ISO 8859-14 Celtic", ckIsoMap, 0},
    {28605, u"ISO 8859-15 Latin 9", ckSingleByte, 0},
    {28606, u"ISO 8859-16 South-Eastern European", ckIsoMap, 0},
    {29001, u"Europa 3", ckSingleByteMap, 0},
    {38598, u"ISO 8859-8 Hebrew; Hebrew (ISO-Logical)", ckSingleByte, 177},
    {50220, u"ISO 2022 Japanese with no halfwidth Katakana; Japanese (JIS)", ckISO2022JP, 128},
    {50221, u"ISO 2022 Japanese with halfwidth Katakana; Japanese (JIS-Allow 1 byte Kana)", ckISO2022JP, 128},
    {50222, u"ISO 2022 Japanese JIS X 0201-1989; Japanese (JIS-Allow 1 byte Kana - SO/SI)", ckISO2022JP, 128},
    {50225, u"ISO 2022 Korean", ckISO2022KR, 129},
    {50227, u"ISO 2022 Simplified Chinese; Chinese Simplified (ISO 2022)", ckISO2022CN, 134},
    {50229, u"ISO 2022 Traditional Chinese", ckSingleByte, 136},
    {50930, u"EBCDIC Japanese (Katakana) Extended", ckSingleByte, 128},
    {50931, u"EBCDIC US-Canada and Japanese", ckSingleByte, 0},
    {50933, u"EBCDIC Korean Extended and Korean", ckSingleByte, 129},
    {50935, u"EBCDIC Simplified Chinese Extended and Simplified Chinese", ckSingleByte, 134},
    {50936, u"EBCDIC Simplified Chinese", ckSingleByte, 134},
    {50937, u"EBCDIC US-Canada and Traditional Chinese", ckSingleByte, 136},
    {50939, u"EBCDIC Japanese (Latin) Extended and Japanese", ckSingleByte, 128},
    {51932, u"EUC Japanese", ckEUC_JP, 128},
    {51936, u"EUC Simplified Chinese; Chinese Simplified (EUC)", ckDoubleByte, 134},
    {51949, u"EUC Korean", ckDoubleByte, 129},
    {51950, u"EUC Traditional Chinese", ckBig5CP950, 136},
    {52936, u"HZ-GB2312 Simplified Chinese; Chinese Simplified (HZ)", ckSingleByte, 134},
    {54936, u"Windows XP and later: GB18030 Simplified Chinese (4 byte); Chinese Simplified (GB18030)", ckGB18030, 134},
    {57002, u"ISCII Devanagari", ckSingleByte, 0xFFFF},
    {57003, u"ISCII Bangla", ckSingleByte, 0xFFFF},
    {57004, u"ISCII Tamil", ckSingleByte, 0xFFFF},
    {57005, u"ISCII Telugu", ckSingleByte, 0xFFFF},
    {57006, u"ISCII Assamese", ckSingleByte, 0xFFFF},
    {57007, u"ISCII Odia", ckSingleByte, 0xFFFF},
    {57008, u"ISCII Kannada", ckSingleByte, 0xFFFF},
    {57009, u"ISCII Malayalam", ckSingleByte, 0xFFFF},
    {57010, u"ISCII Gujarati", ckSingleByte, 0xFFFF},
    {57011, u"ISCII Punjabi", ckSingleByte, 0xFFFF},
    {65000, u"Unicode (UTF-7)", ckUTF7, 1},
    {65001, u"Unicode (UTF-8)", ckUTF8, 1},
};

// Maps every name in Names to CodePage. GetCodePageNameList adds each name as its own entry, so a
// record with eleven aliases yields eleven entries in the sorted list.
struct TCharsetNameRecord {
  int CodePage;
  std::initializer_list<const char16_t*> Names;
};

// The charset names documents use in meta elements, XML prologs and style sheets, in lower case.
const TCharsetNameRecord CharsetNameRecords[] = {
    {0, {u"default"}},
    {1, {u"oem"}},
    {437, {u"cp437", u"cspc8codepage437"}},
    {708, {u"708", u"asmo-708"}},
    {737, {u"737", u"ibm737"}},
    {775, {u"775", u"ibm775", u"cp775", u"cspc775baltic"}},
    {850, {u"850", u"ibm850", u"cp850", u"cspc850multilingual"}},
    {852, {u"852", u"ibm852", u"cp852", u"cspcp852"}},
    {855, {u"855", u"ibm855", u"cp855", u"csibm855"}},
    {857, {u"857", u"ibm857", u"cp857", u"csibm857"}},
    {858, {u"858", u"ibm00858", u"cp858", u"ccsid00858", u"cp00858", u"pc-multilingual-850+euro"}},
    {860, {u"860", u"ibm860", u"cp860", u"csibm860"}},
    {861, {u"861", u"ibm861", u"cp861", u"csibm861", u"cp-is"}},
    {862, {u"862", u"ibm862", u"cp862", u"cspc862latinhebrew"}},
    {863, {u"863", u"ibm863", u"cp863", u"csibm863"}},
    {864, {u"864", u"ibm864", u"cp864", u"csibm864"}},
    {865, {u"865", u"ibm865", u"cp865", u"csibm865"}},
    {866, {u"866", u"ibm866", u"cp866", u"csibm866"}},
    {869, {u"869", u"ibm869", u"cp869", u"cp-gr", u"csibm869"}},
    {874, {u"874", u"windows-874", u"dos-874", u"cp874", u"thai", u"tis-620", u"tis620"}},
    {922, {u"922", u"cp922"}},
    {932, {u"932", u"ms_kanji", u"csshiftjis", u"cswindows31j", u"shift-jis", u"shift_jis", u"shiftjis", u"x-ms-cp932", u"ms932", u"cp932", u"x-sjis"}},
    {936, {u"936", u"gbk", u"cp936", u"ms936", u"windows-936", u"chinese"}},
    {943, {u"943", u"cp943"}},
    {949, {u"949", u"cp949", u"unc", u"ks_c_5601-1987", u"iso-ir-149", u"ks_c_5601-1989", u"ksc_5601", u"ksc5601", u"ks_c_5601", u"korean", u"csksc56011987", u"5601", u"hangeul"}},
    {950, {u"950", u"cp950", u"big5", u"big-5", u"csbig5", u"cn-big5", u"x-x-big5", u"ms950", u"big5-hkscs", u"big-five", u"bigfive"}},
    {1200, {u"utf-16le", u"utf16le", u"unicode", u"utf-16"}},
    {1201, {u"utf-16be", u"utf16be", u"unicodefffe"}},
    {1250, {u"1250", u"x-cp1250", u"cp-1250", u"cp1250", u"ms-ee", u"windows-1250", u"easteurope"}},
    {1251, {u"1251", u"x-cp1251", u"cp-1251", u"cp1251", u"ms-cyr", u"ms-cyrl", u"win-1251", u"win1251", u"windows-1251", u"russian"}},
    {1252, {u"1252", u"windows-1252", u"cp1252", u"cp-1252", u"x-ansi", u"ms-ansi", u"ansi"}},
    {1253, {u"1253", u"windows-1253", u"cp-1253", u"cp1253", u"ms-greek"}},
    {1254, {u"1254", u"windows-1254", u"cp-1254", u"cp1254", u"ms-turk", u"turkish"}},
    {1255, {u"1255", u"windows-1255", u"cp-1255", u"cp1255", u"ms-hebr"}},
    {1256, {u"1256", u"windows-1256", u"cp1256", u"cp-1256", u"ms-arab"}},
    {1257, {u"1257", u"windows-1257", u"cp-1257", u"cp1257", u"winbaltrim"}},
    {1258, {u"1258", u"windows-1258", u"cp-1258", u"cp1258", u"vietnamese"}},
    {1361, {u"johab", u"cp1361"}},
    {10000, {u"macintosh", u"csmacintosh", u"mac", u"macroman"}},
    {10004, {u"x-mac-arabic"}},
    {10005, {u"x-mac-hebrew"}},
    {10006, {u"x-mac-greek"}},
    {10007, {u"x-mac-cyrillic", u"maccyrillic"}},
    {10010, {u"x-mac-romanian"}},
    {10017, {u"x-mac-ukrainian"}},
    {10021, {u"x-mac-thai"}},
    {10029, {u"x-mac-ce", u"cmac", u"macce", u"maccentraleurope"}},
    {10079, {u"x-mac-icelandic"}},
    {10081, {u"x-mac-turkish"}},
    {10082, {u"x-mac-croatian"}},
    {20127, {u"us-ascii", u"ansi_x3.4-1968", u"iso-ir-6", u"ansi_x3.4-1986", u"iso_646.irv:1991", u"ascii", u"iso646-us", u"us", u"ibm367", u"cp367", u"csascii", u"iso-ir-6us"}},
    {20866, {u"koi8-r", u"cskoi8r", u"koi", u"koi8", u"koi8r"}},
    {21866, {u"koi8-u", u"cskoi8u", u"koi8u", u"koi8-ru"}},
    {28591, {u"iso-8859-1", u"cp819", u"ibm819", u"latin1", u"latin-1", u"iso_8859-1:1987", u"iso-ir-100", u"iso_8859-1", u"l1", u"csisolatin1", u"iso8859-1", u"iso 8859-1"}},
    {28592, {u"iso-8859-2", u"iso_8859-2:1987", u"iso-ir-101", u"iso_8859-2", u"latin2", u"latin-2", u"l2", u"csisolatin2", u"iso8859-2", u"iso 8859-2"}},
    {28593, {u"iso-8859-3", u"iso_8859-3:1988", u"iso-ir-109", u"iso_8859-3", u"latin3", u"latin-3", u"l3", u"csisolatin3", u"iso 8859-3", u"iso8859-3"}},
    {28594, {u"iso-8859-4", u"iso_8859-4:1988", u"iso-ir-110", u"iso_8859-4", u"latin4", u"latin-4", u"l4", u"csisolatin4", u"iso 8859-4", u"iso8859-4"}},
    {28595, {u"iso-8859-5", u"iso_8859-5:1988", u"iso-ir-144", u"iso_8859-5", u"cyrillic", u"csisolatincyrillic", u"iso 8859-5", u"iso8859-5"}},
    {28596, {u"iso-8859-6", u"iso_8859-6:1987", u"arabic", u"csisolatinarabic", u"ecma-114", u"iso_8859-6", u"iso-ir-127", u"iso 8859-6", u"iso8859-6"}},
    {28597, {u"iso-8859-7", u"iso_8859-7:1987", u"iso-ir-126", u"iso_8859-7", u"elot_928", u"ecma-118", u"greek", u"greek8", u"csisolatingreek", u"iso 8859-7", u"iso8859-7"}},
    {28598, {u"iso-8859-8", u"iso_8859-8:1988", u"iso-ir-138", u"iso_8859-8", u"hebrew", u"csisolatinhebrew", u"visual", u"iso 8859-8", u"iso8859-8"}},
    {28599, {u"iso-8859-9", u"iso_8859-9:1989", u"iso-ir-148", u"iso_8859-9", u"latin5", u"latin-5", u"l5", u"csisolatin5", u"iso 8859-9", u"iso8859-9"}},
    {28600, {u"iso-8859-10", u"iso-ir-157", u"l6", u"iso_8859-10:1992", u"csisolatin6", u"iso 8859-10", u"iso8859-10", u"iso_8859-10", u"latin6", u"latin-6"}},
    {28601, {u"iso-8859-11", u"iso 8859-11", u"iso8859-11", u"iso_8859-11", u"iso_8859-11:1992", u"tactis"}},
    {28603, {u"iso-8859-13", u"iso 8859-13", u"iso-ir-179", u"iso8859-13", u"iso_8859-13", u"l7", u"latin7", u"latin-7"}},
    {28604, {u"iso-8859-14", u"iso 8859-14", u"iso-ir-199", u"iso8859-14", u"iso_8859-14", u"iso_8859-14:1998", u"l8", u"latin8", u"latin-8", u"iso-celtic"}},
    {28605, {u"iso-8859-15", u"iso_8859-15", u"latin-9", u"latin9", u"l9", u"iso 8859-15", u"iso-ir-203", u"iso8859-15", u"iso_8859-15:1998", u"latin-0", u"latin0"}},
    {28606, {u"iso-8859-16", u"iso 8859-16", u"iso-ir-226", u"iso8859-16", u"iso_8859-16", u"iso_8859-16:2000", u"latin10"}},
    {50220, {u"iso-2022-jp", u"iso 2022-jp", u"csiso2022jp"}},
    {50222, {u"iso-2022-jp-1", u"_iso-2022-jp$sio"}},
    {50225, {u"iso-2022-kr", u"csiso2022kr"}},
    {50227, {u"iso-2022-cn", u"csiso2022cn", u"x-cp50227"}},
    {51932, {u"euc-jp", u"eucjp", u"cseucjp", u"euc_jp", u"cseucpkdfmtjapanese", u"x-euc", u"x-euc-jp"}},
    {51936, {u"cn-gb", u"euc-cn", u"euc_cn", u"euccn", u"csgb2312", u"gb2312", u"gb_2312-80", u"x-cp20936", u"csiso58gb231280", u"iso-ir-58"}},
    {51949, {u"euc-kr", u"euc_kr", u"cseuckr", u"euckr"}},
    {54936, {u"gb18030", u"gb-18030"}},
    {65000, {u"utf-7", u"csunicode11utf7", u"unicode-1-1-utf-7", u"x-unicode-2-0-utf-7"}},
    {65001, {u"utf-8", u"utf8", u"unicode-1-1-utf-8", u"unicode-2-0-utf-8", u"x-unicode-2-0-utf-8"}},
};

// Null until GetConvInfoList first runs; from then on every call returns this same list.
std::unique_ptr<TBuffConvInfoList> VConvertersByCodePage;
// Null until GetCodePageNameList first runs; from then on every call returns this same sorted
// list.
std::unique_ptr<TBuffCodePageNameList> VCodePagesByName;

// Compares the htLowerChar of each character in turn, and when one string is a prefix of the other
// the shorter sorts first. So "Latin1" equals "latin1", and "latin1" sorts before "latin10". Sort
// and IndexOf both use this one order, which the binary search in IndexOf depends on.
int CompareNoCase(ThtStringView A, ThtStringView B) {
  size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    ThtChar CA = htLowerChar(A[I]), CB = htLowerChar(B[I]);
    if (CA != CB) return CA < CB ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

}  // namespace

// Appends at the end without regard to order, so FSorted is cleared and the next Find sorts again.
void TBuffConvInfoList::Add(int CodePage, ThtString Name, TBuffConverterClass Converter, uint16_t CharSet) {
  // The braced initialiser follows the field order of TBuffConvInfo: name, code page, character
  // set, converter class.
  FItems.push_back(std::make_unique<TBuffConvInfo>(TBuffConvInfo{std::move(Name), CodePage, CharSet, Converter}));
  FSorted = false;
}

// An index outside 0..Count()-1 does nothing. Erasing one entry leaves the rest in their order, so
// FSorted keeps its value.
void TBuffConvInfoList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

// Binary search by code page that returns the index of the first entry with that page, or -1.
// Sorting happens here rather than in Add, so a batch of Adds costs one sort.
int TBuffConvInfoList::Find(int CodePage) {
  if (!FSorted) {
    // The stable sort keeps insertion order among entries with the same code page, so lower_bound
    // lands on the one added first.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& A, const auto& B) { return A->FCodePage < B->FCodePage; });
    FSorted = true;
  }
  auto It = std::lower_bound(FItems.begin(), FItems.end(), CodePage,
                             [](const auto& Item, int Value) { return Item->FCodePage < Value; });
  // lower_bound stops at the first entry whose code page is not below CodePage. For example, a
  // search for 1259 stops at 1361, the next page in the registry, whose code page differs, so the
  // result is -1.
  if (It == FItems.end() || (*It)->FCodePage != CodePage) return -1;
  return int(It - FItems.begin());
}

// Stores the name lowered by htLowerCase. The substring step of StrToCodePageInfo lowers its input
// the same way and compares with a plain find. Add does not sort, so Sort must run before IndexOf
// is used.
void TBuffCodePageNameList::Add(ThtStringView Name, int CodePage) {
  FItems.push_back(std::make_unique<TBuffCodePageName>(TBuffCodePageName{htLowerCase(Name), CodePage}));
}

// Names that compare equal ignoring case keep their insertion order, so IndexOf returns the one
// from the earlier record.
void TBuffCodePageNameList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& A, const auto& B) { return CompareNoCase(A->FName, B->FName) < 0; });
}

// Binary search that is correct only if Sort has run since the last Add. Returns -1 when no stored
// name equals Name ignoring case.
int TBuffCodePageNameList::IndexOf(ThtStringView Name) const {
  auto It = std::lower_bound(FItems.begin(), FItems.end(), Name,
                             [](const auto& Item, ThtStringView Value) { return CompareNoCase(Item->FName, Value) < 0; });
  if (It == FItems.end() || CompareNoCase((*It)->FName, Name) != 0) return -1;
  return int(It - FItems.begin());
}

// Builds the registry from CodePageRecords on the first call, in table order, and publishes it to
// the global only once it is complete. The new list is unsorted until its first Find.
TBuffConvInfoList* GetConvInfoList() {
  if (!VConvertersByCodePage) {
    auto List = std::make_unique<TBuffConvInfoList>();
    for (const auto& R : CodePageRecords) List->Add(R.CodePage, R.Name, ConverterClassFor(R.Kind), R.CharSet);
    VConvertersByCodePage = std::move(List);
  }
  return VConvertersByCodePage.get();
}

// Builds the name list once: every alias of every record becomes one entry, and the whole list is
// then sorted so that IndexOf can binary-search it.
TBuffCodePageNameList* GetCodePageNameList() {
  if (!VCodePagesByName) {
    auto List = std::make_unique<TBuffCodePageNameList>();
    for (const auto& R : CharsetNameRecords)
      for (const char16_t* Name : R.Names) List->Add(Name, R.CodePage);
    List->Sort();
    VCodePagesByName = std::move(List);
  }
  return VCodePagesByName.get();
}

// Resolves a charset name in three steps, each tried only when the one before finds nothing: a
// binary search, a linear walk with the same case-insensitive comparison, and a search for any
// stored name inside the lowered input. The result points into the shared name list, or is null
// when all three steps fail.
const TBuffCodePageName* StrToCodePageInfo(ThtStringView Name) {
  TBuffCodePageNameList* List = GetCodePageNameList();
  if (!List) return nullptr;
  int Index = List->IndexOf(Name);
  if (Index >= 0) return &(*List)[Index];
  for (int I = 0; I < List->Count(); ++I)
    if (CompareNoCase((*List)[I].FName, Name) == 0) return &(*List)[I];
  // An unknown name that contains a known one ("my-latin2" holds "latin2"); the walk runs from
  // the end of the sorted list, so that of two candidates the later one in sorted order wins.
  ThtString Lower = htLowerCase(Name);
  // Short aliases match as substrings too. For example, "status" holds "us" and so resolves to
  // code page 20127.
  for (int I = List->Count() - 1; I >= 0; --I)
    if (Lower.find((*List)[I].FName) != ThtString::npos) return &(*List)[I];
  return nullptr;
}

// Code page of the matched name, or -1 when nothing matches; -1 is also the code page of the
// "Unknown" record in the registry.
int StrToCodePage(ThtStringView Name) {
  const TBuffCodePageName* Info = StrToCodePageInfo(Name);
  return Info ? Info->FCodePage : -1;
}

// Returns the font character set of a code page. For example, 1251 gives 204 and 2 gives 77. A
// page absent from the registry, such as 1259, or one recorded with 0xFFFF, such as 57002, gives
// 1.
int CodePageToCharSet(int CodePage) {
  TBuffConvInfoList* List = GetConvInfoList();
  if (!List) return 1;
  int Index = List->Find(CodePage);
  if (Index < 0 || (*List)[Index].FCharSet == 0xFFFF) return 1;
  return (*List)[Index].FCharSet;
}

}  // namespace quillon
