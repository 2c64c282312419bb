/*
 * Turns a tree of persistent values into JSON text. Write drives the work: BeginValue writes a
 * plain value at once, but for a container it writes only the opening bracket and pushes a frame,
 * and the loop then takes one child of the topmost frame per pass until that container is closed.
 * The bytes go through Reserve into a list of chunks, which Take joins into the result. A writer
 * serves one tree: Write is called first, and Take only if it succeeded.
 */
#include "Classes/Formats/PersistentStorageJSON.h"

#include "Classes/Formats/FloatText.h"
#include "Classes/Formats/TPersistentStorage.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr char kJSONHexDigits[] = "0123456789abcdef";

// Writes a value tree as JSON text into bytes: ASCII with escaping, UTF-8 without. Containers are
// walked with a stack of its own, so that the depth of a tree costs no stack of the thread.
class TJSONTextWriter {
public:
  TJSONTextWriter(bool iIndent, bool iEscape) : fIndent(iIndent), fEscape(iEscape) {}
  // After a failed Write the containers still open are on the stack; ending them here keeps each
  // successful BeginWriting paired with an EndWriting. After a complete Write the stack is empty
  // and nothing happens.
  ~TJSONTextWriter() {
    for (const TFrame& frame : fFrames) frame.Node->EndWriting();
  }

  // False when the tree holds a container inside itself.
  bool Write(TPersistentStorage& iRoot) {
    if (!BeginValue(iRoot, 0)) return false;
    while (!fFrames.empty()) {
      // BeginValue may push a frame and so move the vector's elements, which would leave this
      // reference dangling. That is why the level is copied, the index is advanced before the
      // call, and frame is not used after it.
      TFrame& frame = fFrames.back();
      const int level = frame.Level;
      TPersistentStorage* child = nullptr;
      if (frame.Node->Type() == ptArray) {
        const auto& items = static_cast<TPersistentArray*>(frame.Node)->Items();
        if (frame.Index == items.size()) {
          Put(']');
          EndFrame();
          continue;
        }
        if (frame.Index > 0) Put(',');
        child = items[frame.Index++]->GetImplementor();
      } else {
        const auto& members = static_cast<TPersistentObject*>(frame.Node)->Members();
        if (frame.Index == members.size()) {
          // Members stand on lines of their own, while array items follow each other on one line.
          // With indenting, {"a":[1,2]} becomes "{", a new line with one space and "a": [, a new
          // line with two spaces and 1,2], then "}" on a last line. An empty object stays {}.
          if (fIndent && !members.empty()) NewLine(level);
          Put('}');
          EndFrame();
          continue;
        }
        if (frame.Index > 0) Put(',');
        if (fIndent) NewLine(level + 1);
        const TPersistentMember& member = members[frame.Index++];
        WriteString(member.Name);
        if (fIndent)
          PutText(": ", 2);
        else
          Put(':');
        child = member.Value->GetImplementor();
      }
      if (!BeginValue(*child, level + 1)) return false;
    }
    return true;
  }

  QString Take() {
    // The last chunk still has Size 0 until it is closed, so its text would be missing from the
    // sum and the copy.
    CloseChunk();
    qsizetype size = 0;
    for (const TChunk& chunk : fChunks) size += chunk.Size;
    if (!fEscape) {
      QByteArray bytes;
      bytes.reserve(size);
      for (const TChunk& chunk : fChunks) bytes.append(chunk.Bytes.get(), chunk.Size);
      return QString::fromUtf8(bytes);
    }
    // Escaped text is ASCII: each byte becomes one character, written once into the result.
    QString result(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (const TChunk& chunk : fChunks)
      for (qsizetype i = 0; i < chunk.Size; ++i) *out++ = static_cast<unsigned char>(chunk.Bytes[i]);
    return result;
  }

private:
  // Index is the next child to write, and Level is the depth of the container itself; its children
  // are at Level + 1.
  struct TFrame {
    TPersistentStorage* Node;
    std::size_t Index;
    int Level;
  };

  // Writes a value, or opens a container and leaves its contents to the loop of Write.
  bool BeginValue(TPersistentStorage& iValue, int iLevel) {
    switch (iValue.Type()) {
      case ptNull:
        PutText("null", 4);
        break;
      case ptBoolean:
        if (static_cast<TPersistentBoolean&>(iValue).Value())
          PutText("true", 4);
        else
          PutText("false", 5);
        break;
      case ptNumber:
        WriteNumber(static_cast<TPersistentNumber&>(iValue));
        break;
      case ptString:
        WriteString(static_cast<TPersistentString&>(iValue).Text());
        break;
      case ptArray: {
        // The frame is pushed only after BeginWriting has succeeded, so a refused container is
        // never given an EndWriting by this writer.
        if (!iValue.BeginWriting()) return false;
        Put('[');
        if (fIndent && !static_cast<TPersistentArray&>(iValue).Items().empty()) NewLine(iLevel + 1);
        fFrames.push_back({&iValue, 0, iLevel});
        break;
      }
      case ptObject:
        if (!iValue.BeginWriting()) return false;
        Put('{');
        fFrames.push_back({&iValue, 0, iLevel});
        break;
      case ptDateTime:
        break;
    }
    return true;
  }

  void EndFrame() {
    fFrames.back().Node->EndWriting();
    fFrames.pop_back();
  }

  // Room for iBytes more. The text goes into chunks that are never moved (a growing buffer would
  // copy the text again and again); a value longer than a chunk gets a chunk of its own size.
  char* Reserve(qsizetype iBytes) {
    // Both pointers are null at first, so the first request creates the first chunk. When a
    // request does not fit, the rest of the current chunk stays unused, which keeps every reserved
    // range contiguous.
    if (fEnd - fPos < iBytes) {
      CloseChunk();
      const qsizetype capacity = std::max(kChunkBytes, iBytes);
      fChunks.push_back({std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity)), 0});
      fPos = fChunks.back().Bytes.get();
      fEnd = fPos + capacity;
    }
    return fPos;
  }
  // iEnd must lie within the range that the last Reserve gave out.
  void Commit(char* iEnd) { fPos = iEnd; }
  void CloseChunk() {
    // fPos belongs to the last chunk, so this has to run before another chunk is appended.
    if (!fChunks.empty()) fChunks.back().Size = fPos - fChunks.back().Bytes.get();
  }
  void Put(char iChar) {
    *Reserve(1) = iChar;
    ++fPos;
  }
  void PutText(const char* iText, qsizetype iLength) {
    std::memcpy(Reserve(iLength), iText, static_cast<std::size_t>(iLength));
    fPos += iLength;
  }

  // Writes CR LF and one space per level.
  void NewLine(int iLevel) {
    char* out = Reserve(2 + iLevel);
    *out++ = '\r';
    *out++ = '\n';
    std::memset(out, ' ', static_cast<std::size_t>(iLevel));
    Commit(out + iLevel);
  }

  void WriteNumber(const TPersistentNumber& iNumber) {
    char* out = Reserve(kFloatTextCapacity);
    Commit(iNumber.HoldsInteger() ? std::to_chars(out, out + kFloatTextCapacity, iNumber.Integer()).ptr
                                  : WriteFloatGeneral(out, iNumber.Float()));
  }

  static char* WriteUnicodeEscape(char* oOut, char16_t iCode) {
    *oOut++ = '\\';
    *oOut++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) *oOut++ = kJSONHexDigits[(iCode >> shift) & 0xF];
    return oOut;
  }

  void WriteString(const QString& iText) {
    const char16_t* text = reinterpret_cast<const char16_t*>(iText.constData());
    const qsizetype length = iText.size();
    // At most six bytes per UTF-16 unit (an escape, or UTF-8 of at most three).
    char* out = Reserve(6 * length + 2);
    *out++ = '"';
    for (qsizetype i = 0; i < length; ++i) {
      const char16_t c = text[i];
      // Printable ASCII takes this short way. A slash gets past it only when escaping is on, so
      // the case for it below needs no test of fEscape.
      if (c >= 32 && c < 128 && c != '"' && c != '\\' && !(fEscape && c == '/')) {
        *out++ = static_cast<char>(c);
        continue;
      }
      switch (c) {
        case '"':
          *out++ = '\\';
          *out++ = '"';
          continue;
        case '\\':
          *out++ = '\\';
          *out++ = '\\';
          continue;
        case '/':
          *out++ = '\\';
          *out++ = '/';
          continue;
        default:
          break;
      }
      if (fEscape) {
        switch (c) {
          case '\b':
            *out++ = '\\';
            *out++ = 'b';
            break;
          case '\t':
            *out++ = '\\';
            *out++ = 't';
            break;
          case '\n':
            *out++ = '\\';
            *out++ = 'n';
            break;
          case '\f':
            *out++ = '\\';
            *out++ = 'f';
            break;
          case '\r':
            *out++ = '\\';
            *out++ = 'r';
            break;
          default:
            out = WriteUnicodeEscape(out, c);
            break;
        }
        continue;
      }
      if (c == 0) {
        out = WriteUnicodeEscape(out, c);
      } else if (c < 128) {
        *out++ = static_cast<char>(c);
      } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
      } else if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(text[i + 1])) {
        // The increment consumes the low half as well, so the pair becomes one sequence of four
        // bytes: D83D DE00 gives U+1F600 and the bytes F0 9F 98 80.
        const char32_t code = QChar::surrogateToUcs4(c, text[++i]);
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
      } else {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    *out++ = '"';
    Commit(out);
  }

  const bool fIndent;
  const bool fEscape;
  struct TChunk {
    std::unique_ptr<char[]> Bytes;
    // Bytes in use, not the capacity; set by CloseChunk.
    qsizetype Size;
  };
  static constexpr qsizetype kChunkBytes = 64 * 1024;

  std::vector<TChunk> fChunks;
  // The free range of the last chunk runs from fPos up to, but not including, fEnd.
  char* fPos = nullptr;
  char* fEnd = nullptr;
  // The containers being written, from the root to the innermost.
  std::vector<TFrame> fFrames;
};

}  // namespace

QString WritePersistentJSON(IPersistentStorage& iValue, bool iIndent, bool iEscape) {
  TJSONTextWriter writer(iIndent, iEscape);
  // A container inside itself cannot be written: the text is empty then.
  if (!writer.Write(*iValue.GetImplementor())) return {};
  return writer.Take();
}
