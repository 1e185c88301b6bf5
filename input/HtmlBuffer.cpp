#include "input/HtmlBuffer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "input/BuffConverters.h"
#include "input/CodePages.h"

namespace quillon {

int StrNCmpA(const uint8_t* Str1, const uint8_t* Str2, size_t N) {
  for (size_t I = 0; I < N; ++I) {
    if (Str1[I] != Str2[I]) return int(Str1[I]) - int(Str2[I]);
    if (Str1[I] == 0) return 0;  // both ended together
  }
  return 0;
}

const uint8_t* StrNPosA(const uint8_t* Str, const uint8_t* SubStr, size_t N) {
  size_t L = std::strlen(reinterpret_cast<const char*>(SubStr));
  if (L == 0 || L > N) return nullptr;
  // Start positions up to and including N - L, so that a match ending at the last byte is found,
  // and before the first zero byte. Candidates are found by their first byte: the detector scans
  // whole documents.
  const void* Zero = std::memchr(Str, 0, N - L + 1);
  const uint8_t* End = Zero ? static_cast<const uint8_t*>(Zero) : Str + (N - L + 1);
  for (const uint8_t* P = Str; P < End; ++P) {
    P = static_cast<const uint8_t*>(std::memchr(P, SubStr[0], size_t(End - P)));
    if (!P) return nullptr;
    if (StrNCmpA(P, SubStr, L) == 0) return P;
  }
  return nullptr;
}

bool LooksLikeUtf8(const uint8_t* P, size_t N) {
  bool NonAscii = false;
  size_t I = 0;
  while (I < N) {
    const uint8_t C = P[I];
    if (C < 0x80) {
      ++I;
#if defined(__SSE2__)
      // Most of a page is ASCII: sixteen bytes at a time up to the next byte that is not.
      while (N - I >= 16) {
        const unsigned High = unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I))));
        if (High) {
          I += size_t(__builtin_ctz(High));
          break;
        }
        I += 16;
      }
#endif
      continue;
    }
    NonAscii = true;
    // Well-formed sequences only: no overlong forms, no surrogates, nothing above U+10FFFF.
    size_t Len;
    uint8_t Lo = 0x80, Hi = 0xBF;
    if (C >= 0xC2 && C <= 0xDF) {
      Len = 2;
    } else if (C >= 0xE0 && C <= 0xEF) {
      Len = 3;
      if (C == 0xE0) Lo = 0xA0;
      if (C == 0xED) Hi = 0x9F;
    } else if (C >= 0xF0 && C <= 0xF4) {
      Len = 4;
      if (C == 0xF0) Lo = 0x90;
      if (C == 0xF4) Hi = 0x8F;
    } else {
      return false;
    }
    if (N - I < Len || P[I + 1] < Lo || P[I + 1] > Hi) return false;
    for (size_t K = 2; K < Len; ++K)
      if (P[I + K] < 0x80 || P[I + K] > 0xBF) return false;
    I += Len;
  }
  return NonAscii;
}

TBuffer::TBuffer(std::vector<uint8_t> Bytes, ThtStringView Name) : FBuffer(std::move(Bytes)), FName(Name) {
  FEnd = FBuffer.size();
  DetectCodePage();
}

// Two zero bytes after the content, for 16-bit storage, whose last unit may have its second byte
// there (an odd count of bytes, or a position set on an odd byte). Only such storage reads beyond
// the content, so only for it are they added: a vector the caller filled has no room for them, and
// a second copy of the document would be made. Growing by two would double a full vector's room;
// it grows by exactly two instead.
void TBuffer::AddTerminator(int StorageCodePage) {
  if (StorageCodePage != CP_UTF16LE && StorageCodePage != CP_UTF16BE) return;
  if (FBuffer.size() >= FEnd + 2) return;
  if (FBuffer.capacity() < FBuffer.size() + 2) {
    std::vector<uint8_t> Grown;
    Grown.reserve(FBuffer.size() + 2);
    Grown.assign(FBuffer.begin(), FBuffer.end());
    FBuffer.swap(Grown);
  }
  FBuffer.push_back(0);
  FBuffer.push_back(0);
}

std::vector<uint8_t> ReadRestOfStream(std::istream& Stream) {
  std::vector<uint8_t> Bytes;
  std::streambuf* Buf = Stream.rdbuf();
  if (!Buf) return Bytes;
  // A stream that tells how much is left (a file) is read in one block, one byte larger so that
  // the read sees the end; others in blocks that double up to a limit.
  size_t Block = 64 * 1024;
  const std::streampos Here = Buf->pubseekoff(0, std::ios::cur, std::ios::in);
  if (Here != std::streampos(-1)) {
    const std::streampos End = Buf->pubseekoff(0, std::ios::end, std::ios::in);
    Buf->pubseekpos(Here, std::ios::in);
    if (End != std::streampos(-1) && End > Here) Block = size_t(End - Here) + 1;
  }
  for (;;) {
    const size_t Had = Bytes.size();
    Bytes.resize(Had + Block);
    const std::streamsize Got = Buf->sgetn(reinterpret_cast<char*>(Bytes.data() + Had), std::streamsize(Block));
    Bytes.resize(Had + size_t(std::max<std::streamsize>(Got, 0)));
    if (Got < std::streamsize(Block)) break;
    Block = std::min<size_t>(Block * 2, 16 * 1024 * 1024);
  }
  if (Bytes.capacity() - Bytes.size() > Bytes.size() / 8) Bytes.shrink_to_fit();
  return Bytes;
}

TBuffer::TBuffer(std::istream& Stream, ThtStringView Name) : TBuffer(ReadRestOfStream(Stream), Name) {}

TBuffer::TBuffer(std::vector<uint8_t> Bytes, int CodePage, ThtStringView Name)
    : FBuffer(std::move(Bytes)), FName(Name) {
  FEnd = FBuffer.size();
  SetCodePage(CodePage);
}

TBuffer::TBuffer(ThtStringView Text, ThtStringView Name, int CodePage) : FName(Name) {
  FBuffer.resize(Text.size() * 2 + 2);
  for (size_t I = 0; I < Text.size(); ++I) {
    FBuffer[2 * I] = uint8_t(Text[I] & 0xFF);
    FBuffer[2 * I + 1] = uint8_t(Text[I] >> 8);
  }
  FEnd = Text.size() * 2;
  SetCodePages(CodePage, CP_UTF16LE);
  FState |= bsFixedCodePage;
}

TBuffer::TBuffer(ThtStringView Text, int CodePage, ThtStringView Name) : TBuffer(Text, Name, CodePage) {}

TBuffer::TBuffer(const void* Text, size_t ByteCount, int CodePage, int InitialCodePage, ThtStringView Name)
    : FName(Name) {
  SetBytes(Text, ByteCount);
  SetCodePages(CodePage, InitialCodePage);
}

TBuffer::TBuffer(const void* Text, size_t ByteCount, int CodePage, ThtStringView Name)
    : TBuffer(Text, ByteCount, CodePage, CodePage, Name) {}

TBuffer::TBuffer(const TBuffer& Source) { Assign(Source); }

TBuffer::~TBuffer() = default;

void TBuffer::SetBytes(const void* Text, size_t ByteCount) {
  FBuffer.assign(ByteCount + 2, 0);
  if (ByteCount) std::memcpy(FBuffer.data(), Text, ByteCount);
  FStart = 0;
  FEnd = ByteCount;
}

void TBuffer::Assign(const TBuffer& Source) {
  if (&Source == this) return;
  FBuffer = Source.FBuffer;
  FStart = Source.FStart;
  FEnd = Source.FEnd;
  FName = Source.FName;
  FConverter.reset();
  if (Source.FConverter)
    FConverter = Source.FConverter->ClassType()(FBuffer.data() + FStart, FBuffer.data() + FEnd,
                                                Source.FConverter->FCodePage, Source.FConverter->FInitalCodePage);
  ResetRun(int64_t(FStart));
  StartStateTracking();
  FState = Source.FState;
  FBomLength = Source.FBomLength;
}

void TBuffer::AssignTo(std::vector<uint8_t>& Destination) const {
  Destination.assign(FBuffer.begin(), FBuffer.begin() + Size());
}

void TBuffer::DetectCodePage() {
  FConverter.reset();
  const uint8_t* P = FBuffer.data();
  size_t N = FEnd;
  FStart = 0;
  FBomLength = 0;
  int CodePage = 0;
  bool Fixed = false;
  if (N >= 2) {
    uint8_t B0 = P[0], B1 = P[1];
    if (B0 == 0xFF && B1 == 0xFE) {
      FBomLength = 2, CodePage = CP_UTF16LE, Fixed = true;
    } else if (B0 == 0xFE && B1 == 0xFF) {
      FBomLength = 2, CodePage = CP_UTF16BE, Fixed = true;
    } else if (B0 == 0xEF && B1 == 0xBB && N >= 3 && P[2] == 0xBF) {
      FBomLength = 3, CodePage = CP_UTF8, Fixed = true;
    } else if (B0 != 0 && B1 == 0) {
      CodePage = CP_UTF16LE, Fixed = true;
    } else if (B0 == 0 && B1 != 0) {
      CodePage = CP_UTF16BE, Fixed = true;
    }
  }
  if (!Fixed) {
    // Escapes that designate JIS X 0208, followed somewhere by one that returns to a single-byte set.
    static const uint8_t Jis1[] = {0x1B, 0x24, 0x40, 0}, Jis2[] = {0x1B, 0x24, 0x42, 0};
    static const uint8_t Back1[] = {0x1B, 0x28, 0x4A, 0}, Back2[] = {0x1B, 0x28, 0x42, 0};
    const uint8_t* M1 = StrNPosA(P, Jis1, N);
    const uint8_t* M2 = StrNPosA(P, Jis2, N);
    const uint8_t* M = M1 > M2 ? M1 : M2;
    if (M) {
      size_t Rest = N - size_t(M - P);
      if (StrNPosA(M, Back1, Rest) || StrNPosA(M, Back2, Rest)) CodePage = CP_ISO2022JP, Fixed = true;
    }
  }
  // Most files written today are UTF-8 without saying so. Bytes that read as UTF-8, and hold more
  // than ASCII, are taken as UTF-8 until a META or XML declaration says otherwise.
  if (!Fixed && LooksLikeUtf8(P, N)) CodePage = CP_UTF8;
  FStart = size_t(FBomLength);
  ResetRun(int64_t(FStart));
  SetCodePages(CodePage, CodePage);
  if (Fixed) FState |= bsFixedCodePage;
}

void TBuffer::SetCodePage(int Value) {
  if (FState & bsFixedCodePage) return;
  SetCodePages(Value, FConverter ? FConverter->FInitalCodePage : Value);
}

void TBuffer::SetCodePages(int Value, int Initial) {
  TBuffConvInfoList* List = GetConvInfoList();
  if (!List) return;
  int Index = List->Find(Value);
  if (Index < 0) Index = List->Find(CP_UNKNOWN);
  if (Index < 0) return;
  TBuffConverterClass Cls = (*List)[Index].FConverter;
  if (!FConverter) {
    AddTerminator(Initial);  // before the converter takes pointers into the bytes
    FConverter = Cls(FBuffer.data() + FStart, FBuffer.data() + FEnd, Value, Initial);
    ResetRun(int64_t(FStart));
  } else if (FConverter->FCodePage != Value) {
    // What was decoded ahead was decoded in the old code page: the new one starts at the read
    // position.
    ResetRun(Position());
    FConverter->FCodePage = Value;
    FConverter->FInitalCodePage = Initial;
    FConverter = FConverter->CreateCopy(Cls);
  } else {
    return;
  }
  StartStateTracking();
}

// States recorded under another converter mean nothing to the new one; what was read before the
// switch counts as read in the initial state.
void TBuffer::StartStateTracking() {
  FStateMarks.clear();
  FBaseState = 0;
  FTrackState = FConverter && HasShiftState(*FConverter);
  FLastState = FTrackState ? FConverter->ShiftState() : 0;
  if (FLastState != FBaseState) FStateMarks.emplace_back(size_t(FConverter->FPos - FBuffer.data()), FLastState);
}

void TBuffer::NoteShiftState() {
  uint32_t S = FConverter->ShiftState();
  if (S == FLastState) return;
  FLastState = S;
  size_t At = size_t(FConverter->FPos - FBuffer.data());
  if (FStateMarks.empty() || FStateMarks.back().first < At) {
    FStateMarks.emplace_back(At, S);
    return;
  }
  // Rereading after a rewind: the mark is usually there already.
  auto It = std::lower_bound(FStateMarks.begin(), FStateMarks.end(), At,
                             [](const std::pair<size_t, uint32_t>& M, size_t Off) { return M.first < Off; });
  if (It != FStateMarks.end() && It->first == At)
    It->second = S;
  else
    FStateMarks.insert(It, {At, S});
}

uint32_t TBuffer::ShiftStateAt(size_t Offset) const {
  auto It = std::upper_bound(FStateMarks.begin(), FStateMarks.end(), Offset,
                             [](size_t Off, const std::pair<size_t, uint32_t>& M) { return Off < M.first; });
  return It == FStateMarks.begin() ? FBaseState : std::prev(It)->second;
}

void TBuffer::ResetRun(int64_t Pos) {
  FRunBase = Pos;
  FRunIndex = FRunCount = 0;
  FRunOff[0] = 0;
  FRunLength = FirstRunUnits;
  if (FConverter) FConverter->FPos = FBuffer.data() + Pos;
}

// The run is read: the converter stands at its end, the read position.
void TBuffer::Refill() {
  FRunBase = FConverter->FPos - FBuffer.data();
  FRunIndex = 0;
  FRunCount = uint32_t(FConverter->DecodeRun(FRun, FRunOff, FRunLength));
  if (FRunLength < RunUnits) FRunLength *= 2;
}

ThtChar TBuffer::NextCharSlow() {
  if (!FConverter) return 0;
  if (FTrackState) {
    // One unit at a time, so that every change of the shift state is noted where it happens.
    ThtChar C = Decode(*FConverter);
    NoteShiftState();
    FRunBase = FConverter->FPos - FBuffer.data();
    return C;
  }
  Refill();
  return FRunCount ? FRun[FRunIndex++] : ThtChar(0);
}

ThtChar TBuffer::PeekCharSlow() {
  if (!FConverter) return 0;
  if (FTrackState) {
    const uint8_t* Pos = FConverter->FPos;
    uint32_t State = FConverter->ShiftState();
    ThtChar C = Decode(*FConverter);
    FConverter->FPos = Pos;
    FConverter->SetShiftState(State);
    return C;
  }
  Refill();
  if (FRunCount) return FRun[0];
  // The end; reading it may have passed over a cut-off sequence, which only NextChar does.
  FConverter->FPos = FBuffer.data() + FRunBase;
  FRunOff[0] = 0;
  return 0;
}

void TBuffer::MoveTo(int64_t Value) {
  if (Value < 0) Value = 0;
  if (Value > int64_t(FEnd)) Value = int64_t(FEnd);
  FConverter->FPos = FBuffer.data() + Value;
  if (FTrackState) FConverter->SetShiftState(ShiftStateAt(size_t(Value)));
}

void TBuffer::SetPosition(int64_t Value) {
  if (!FConverter) return;
  if (Value < 0) Value = 0;
  if (Value > int64_t(FEnd)) Value = int64_t(FEnd);
  // A position where a unit of the run starts (a look-ahead taken back) keeps the run.
  if (FRunCount > 0 && Value >= FRunBase && Value - FRunBase <= int64_t(FRunOff[FRunCount])) {
    const uint32_t Rel = uint32_t(Value - FRunBase);
    const uint32_t* At = std::lower_bound(FRunOff, FRunOff + FRunCount + 1, Rel);
    if (*At == Rel) {
      FRunIndex = uint32_t(At - FRunOff);
      return;
    }
  }
  MoveTo(Value);
  const uint32_t State = FConverter->ShiftState();
  ResetRun(Value);
  if (FTrackState) FLastState = State;
}

ThtString TBuffer::GetString(int64_t FromIndex, int64_t UntilIndex) {
  ThtString R;
  if (!FConverter) return R;
  const uint8_t* SavedPos = FConverter->FPos;
  uint32_t SavedState = FConverter->ShiftState();
  struct Restore {
    TBuffConverter* C;
    const uint8_t* P;
    uint32_t S;
    ~Restore() {
      C->FPos = P;
      C->SetShiftState(S);
    }
  } Guard{FConverter.get(), SavedPos, SavedState};
  // The converter alone moves: the run and the read position stay as they are.
  MoveTo(FromIndex);
  while (FConverter->FPos - FBuffer.data() < UntilIndex) {
    ThtChar C = Decode(*FConverter);
    if (C == 0) break;
    R.push_back(C);
  }
  return R;
}

ThtString TBuffer::AsString() {
  if (!FConverter) return ThtString();
  // From the read position, which the run may have left the converter ahead of.
  const uint8_t* Ahead = FConverter->FPos;
  FConverter->FPos = FBuffer.data() + Position();
  ThtString R = FConverter->AsString();
  FConverter->FPos = Ahead;
  return R;
}

ThtString TBuffer::Convert(ThtStringView Text, int CodePage) { return TBuffer(Text, u"", CodePage).AsString(); }

ThtString TBuffer::Convert(const void* Text, size_t ByteCount, int CodePage) {
  return TBuffer(Text, ByteCount, CodePage, u"").AsString();
}

ThtString TBuffer::Convert(const void* Text, size_t ByteCount, int CodePage, int InitialCodePage) {
  return TBuffer(Text, ByteCount, CodePage, InitialCodePage, u"").AsString();
}

}  // namespace quillon
