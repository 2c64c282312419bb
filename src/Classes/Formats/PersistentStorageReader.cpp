/*
 * Turns JSON text into a tree of IPersistentStorage values and writes such a tree back to a
 * stream. The file and stream loaders fetch the bytes and pass them to
 * JSONBytesToPersistentStorage, which settles the encoding and runs a TJSONReader over UTF-8.
 * Inside the reader malformed text travels up as an empty Ref or false, and the entry points turn
 * that into EJSONError; nesting that is too deep raises EJSONError at once. Bytes that are not
 * UTF-8 inside a string leave the reader as TJSONNotUTF8, which starts a second reading from the
 * decoded text.
 */
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TPersistentStorage.h"
#include "Classes/Formats/TextEncoding.h"
#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/Translate.h"

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>

#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// Raised inside the reader when a string holds bytes that are not UTF-8: the whole text is then
// read again as Windows-1252.
struct TJSONNotUTF8 {};

// Bytes that end a plain run inside a string: the quote, the backslash, control characters and
// every byte of a multi-byte UTF-8 sequence.
constexpr std::array<bool, 256> kJSONStringStops = [] {
  std::array<bool, 256> stops{};
  for (int c = 0; c < 256; ++c) stops[c] = c < 32 || c == '"' || c == '\\' || c >= 128;
  return stops;
}();

// Reads JSON text (RFC 8259) from UTF-8 bytes into a value tree: the first complete value, the rest
// ignored. Arrays and objects are read with a stack of their own, at most kMaxJSONDepth deep.
class TJSONReader {
public:
  // The bytes are borrowed, so the caller's buffer must outlive Read; the finished tree holds its
  // own copies of the texts.
  TJSONReader(const char* iBegin, const char* iEnd) : fPos(iBegin), fEnd(iEnd) {}

  // None when the text is no JSON value.
  Ref<IPersistentStorage> Read() {
    // The outer loop reads one value or opens a container; the inner loop stores a finished value
    // and closes what it completes. For [1,[2]] it opens twice, stores 1 and 2, then the first ]
    // makes [2] the value to store in the outer array, and the second ] returns the whole.
    Ref<IPersistentStorage> value;
    for (;;) {
      SkipBlanks();
      if (fPos == fEnd) return {};
      switch (*fPos) {
        case '{':
          ++fPos;
          SkipBlanks();
          if (fPos != fEnd && *fPos == '}') {
            ++fPos;
            value = MakeRef<TPersistentObject>();
            break;
          }
          // Open must come before ReadMemberName: it records the size of fMembers as the start of
          // this object, and the first member has to lie behind that mark.
          Open(true);
          if (!ReadMemberName()) return {};
          continue;
        case '[':
          ++fPos;
          SkipBlanks();
          if (fPos != fEnd && *fPos == ']') {
            ++fPos;
            value = MakeRef<TPersistentArray>();
            break;
          }
          // The first item is read by the next turn of the outer loop. An empty array was dealt
          // with above, so a ] met there, as in [1,], ends in ReadNumber and is refused.
          Open(false);
          continue;
        default:
          value = ReadScalar();
          if (!value) return {};
          break;
      }
      // A complete value: place it and close the containers it completes.
      for (;;) {
        if (fFrames.empty()) return value;
        TFrame& frame = fFrames.back();
        // The member with this value's name is the last one in fMembers, because Close has already
        // cut off the members of any object nested in it.
        if (frame.IsObject)
          fMembers.back().Value = std::move(value);
        else
          fValues.push_back(std::move(value));
        SkipBlanks();
        if (fPos == fEnd) return {};
        const char c = *fPos++;
        // The break leaves only the inner loop, so the outer one reads the next value. An object
        // needs its next name first, which also refuses {"a":1,}.
        if (c == ',') {
          if (frame.IsObject && !ReadMemberName()) return {};
          break;
        }
        if (c != (frame.IsObject ? '}' : ']')) return {};
        value = Close();
      }
    }
  }

private:
  // An open container. Start is the index of its first entry in fMembers for an object, in fValues
  // for an array.
  struct TFrame {
    bool IsObject;
    std::size_t Start;
  };

  // Checked before the push, so exactly kMaxJSONDepth containers can be open at once. Empty
  // containers never come here and do not count.
  void Open(bool iObject) {
    if (fFrames.size() >= static_cast<std::size_t>(kMaxJSONDepth))
      throw EJSONError(FormatText(Translate("JSON text nested deeper than %d levels"), {kMaxJSONDepth}));
    fFrames.push_back({iObject, iObject ? fMembers.size() : fValues.size()});
  }

  // Moves the entries from Start onwards into the new container and cuts the shared stack back to
  // the parent's entries. With [1,[2,3]] fValues holds 1, 2, 3 and the inner Start is 1: 2 and 3
  // move out, 1 stays, and Read then pushes the inner array behind it.
  Ref<IPersistentStorage> Close() {
    const TFrame frame = fFrames.back();
    fFrames.pop_back();
    if (frame.IsObject) {
      std::vector<TPersistentMember> members(std::make_move_iterator(fMembers.begin() + frame.Start),
                                             std::make_move_iterator(fMembers.end()));
      fMembers.resize(frame.Start);
      return MakeRef<TPersistentObject>(std::move(members));
    }
    std::vector<Ref<IPersistentStorage>> items(std::make_move_iterator(fValues.begin() + frame.Start),
                                               std::make_move_iterator(fValues.end()));
    fValues.resize(frame.Start);
    return MakeRef<TPersistentArray>(std::move(items));
  }

  void SkipBlanks() {
    while (fPos != fEnd && (*fPos == ' ' || *fPos == '\n' || *fPos == '\r' || *fPos == '\t')) ++fPos;
  }

  // A member's name and its colon; the member waits for its value at the end of fMembers.
  bool ReadMemberName() {
    SkipBlanks();
    if (fPos == fEnd || *fPos != '"') return false;
    ++fPos;
    QString name;
    if (!ReadString(name, true)) return false;
    SkipBlanks();
    if (fPos == fEnd || *fPos != ':') return false;
    ++fPos;
    // Names are not compared with earlier ones; a repeated name is passed on to TPersistentObject
    // as a further member.
    fMembers.push_back({std::move(name), {}});
    return true;
  }

  // An empty Ref means failure; the JSON word null gives a TPersistentNull object, so the two stay
  // distinct.
  Ref<IPersistentStorage> ReadScalar() {
    switch (*fPos) {
      case '"': {
        ++fPos;
        QString text;
        if (!ReadString(text, false)) return {};
        return MakeRef<TPersistentString>(std::move(text));
      }
      case 't':
        return ReadLiteral("true") ? MakeRef<TPersistentBoolean>(true) : nullptr;
      case 'f':
        return ReadLiteral("false") ? MakeRef<TPersistentBoolean>(false) : nullptr;
      case 'n':
        return ReadLiteral("null") ? MakeRef<TPersistentNull>() : nullptr;
      default:
        return ReadNumber();
    }
  }

  bool ReadLiteral(std::string_view iWord) {
    if (fEnd - fPos < static_cast<std::ptrdiff_t>(iWord.size()) ||
        std::memcmp(fPos, iWord.data(), iWord.size()) != 0)
      return false;
    fPos += iWord.size();
    return true;
  }

  static bool IsDigit(char iChar) { return iChar >= '0' && iChar <= '9'; }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: integers within 64 bits stay exact, everything
  // else is a double.
  Ref<IPersistentStorage> ReadNumber() {
    const char* start = fPos;
    const bool negative = *fPos == '-';
    if (negative) ++fPos;
    // Refuses a lone minus and also any character that starts no JSON value, since ReadScalar
    // sends everything it does not recognise here.
    if (fPos == fEnd || !IsDigit(*fPos)) return {};
    std::uint64_t magnitude = 0;
    bool overflow = false;
    // Nothing may follow a leading zero but a fraction or exponent. In [01] the number ends after
    // 0, and Read then refuses the 1 because it is neither a comma nor a bracket.
    if (*fPos == '0') {
      ++fPos;
    } else {
      for (; fPos != fEnd && IsDigit(*fPos); ++fPos) {
        const unsigned digit = static_cast<unsigned>(*fPos - '0');
        // Tests before multiplying whether magnitude * 10 + digit still fits. At
        // 1844674407370955161 a 5 is accepted and a 6 sets the flag, which stays set; magnitude
        // may wrap afterwards but is then no longer used.
        overflow = overflow || magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10;
        magnitude = magnitude * 10 + digit;
      }
    }
    // The notation decides, not the value: 2.0 and 1e5 become doubles.
    bool integral = true;
    if (fPos != fEnd && *fPos == '.') {
      ++fPos;
      if (fPos == fEnd || !IsDigit(*fPos)) return {};
      while (fPos != fEnd && IsDigit(*fPos)) ++fPos;
      integral = false;
    }
    bool negativeExponent = false;
    if (fPos != fEnd && (*fPos == 'e' || *fPos == 'E')) {
      ++fPos;
      if (fPos != fEnd && (*fPos == '+' || *fPos == '-')) negativeExponent = *fPos++ == '-';
      if (fPos == fEnd || !IsDigit(*fPos)) return {};
      while (fPos != fEnd && IsDigit(*fPos)) ++fPos;
      integral = false;
    }
    constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
    // The negative range reaches one further, so -9223372036854775808 stays an integer while
    // 9223372036854775808 becomes a double. Negating in unsigned arithmetic avoids signed overflow
    // for that value.
    if (integral && !overflow && magnitude <= kLargest + (negative ? 1 : 0))
      return MakeRef<TPersistentNumber>(negative ? static_cast<std::int64_t>(0 - magnitude)
                                                 : static_cast<std::int64_t>(magnitude));
    double value = 0;
    // from_chars ignores the locale, so the decimal separator is a point on any system.
    const auto result = std::from_chars(start, fPos, value);
    if (result.ec == std::errc::result_out_of_range) {
      // Too small for a double is 0; too large has no JSON form.
      if (!negativeExponent) return {};
      value = negative ? -0.0 : 0.0;
    } else if (result.ec != std::errc()) {
      return {};
    }
    return MakeRef<TPersistentNumber>(value);
  }

  // The rest of a string after its opening quote. Names repeat through a document, so their texts
  // are shared through a small cache instead of decoded again.
  bool ReadString(QString& oText, bool iName) {
    // A run without stop bytes is printable ASCII, for which Latin-1 decoding is exact and needs
    // no UTF-8 check.
    const char* start = fPos;
    while (fPos != fEnd && !kJSONStringStops[static_cast<unsigned char>(*fPos)]) ++fPos;
    if (fPos == fEnd) return false;
    if (*fPos == '"') {
      oText = iName ? CachedName(start, fPos) : QString::fromLatin1(start, fPos - start);
      ++fPos;
      return true;
    }
    // Escapes or non-ASCII text: decoded piece by piece.
    QString text = QString::fromLatin1(start, fPos - start);
    for (;;) {
      // Unlike the first scan, this run takes in bytes from 128 up. It ends only at ASCII bytes,
      // which never occur inside a multi-byte sequence, so no character is split between two calls
      // of AppendUTF8.
      const char* run = fPos;
      while (fPos != fEnd && *fPos != '"' && *fPos != '\\' && static_cast<unsigned char>(*fPos) >= 32) ++fPos;
      if (fPos != run) AppendUTF8(text, run, fPos);
      if (fPos == fEnd || static_cast<unsigned char>(*fPos) < 32) return false;
      // Consumes the quote or the backslash that ended the run; after a backslash the next byte
      // selects the escape.
      if (*fPos++ == '"') break;
      if (fPos == fEnd) return false;
      switch (*fPos++) {
        case '"':
          text += u'"';
          break;
        case '\\':
          text += u'\\';
          break;
        case '/':
          text += u'/';
          break;
        case 'b':
          text += u'\b';
          break;
        case 'f':
          text += u'\f';
          break;
        case 'n':
          text += u'\n';
          break;
        case 'r':
          text += u'\r';
          break;
        case 't':
          text += u'\t';
          break;
        case 'u': {
          char16_t code = 0;
          if (!ReadHex4(code)) return false;
          text += QChar(code);
          break;
        }
        default:
          return false;
      }
    }
    oText = std::move(text);
    return true;
  }

  static void AppendUTF8(QString& ioText, const char* iBegin, const char* iEnd) {
    const QByteArrayView bytes(iBegin, iEnd - iBegin);
    // The check must come first: fromUtf8 would put replacement characters in place of bad bytes
    // without reporting them, and the Windows-1252 reading would never start.
    if (!bytes.isValidUtf8()) throw TJSONNotUTF8();
    ioText += QString::fromUtf8(bytes);
  }

  bool ReadHex4(char16_t& oCode) {
    if (fEnd - fPos < 4) return false;
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *fPos++;
      code <<= 4;
      if (c >= '0' && c <= '9')
        code |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        code |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        code |= static_cast<unsigned>(c - 'A' + 10);
      else
        return false;
    }
    oCode = static_cast<char16_t>(code);
    return true;
  }

  // Expects ASCII bytes. The hash only picks a slot; length and bytes are then compared in full,
  // so two names sharing a slot displace each other but are never confused. Names over
  // kCachedNameLength bypass the cache.
  QString CachedName(const char* iBegin, const char* iEnd) {
    const std::size_t length = static_cast<std::size_t>(iEnd - iBegin);
    if (length > kCachedNameLength) return QString::fromLatin1(iBegin, static_cast<qsizetype>(length));
    std::size_t hash = length;
    for (const char* c = iBegin; c != iEnd; ++c) hash = hash * 31 + static_cast<unsigned char>(*c);
    TCachedName& slot = fNames[hash % fNames.size()];
    if (slot.Length != length || std::memcmp(slot.Bytes, iBegin, length) != 0) {
      slot.Length = length;
      std::memcpy(slot.Bytes, iBegin, length);
      slot.Text = QString::fromLatin1(iBegin, static_cast<qsizetype>(length));
    }
    return slot.Text;
  }

  static constexpr std::size_t kCachedNameLength = 32;
  struct TCachedName {
    // One more than any cached length marks an unused slot, so its uninitialised Bytes are never
    // compared. Zero would not do, as it is the length of the empty name.
    std::size_t Length = kCachedNameLength + 1;
    char Bytes[kCachedNameLength];
    QString Text;
  };

  const char* fPos;
  const char* const fEnd;
  // Containers still open, outermost first. Their entries lie one after another in fMembers and
  // fValues, divided by each frame's Start.
  std::vector<TFrame> fFrames;
  std::vector<TPersistentMember> fMembers;
  std::vector<Ref<IPersistentStorage>> fValues;
  std::array<TCachedName, 256> fNames;
};

Ref<IPersistentStorage> ParseJSONUtf8(const QByteArray& iUtf8) {
  return TJSONReader(iUtf8.constData(), iUtf8.constData() + iUtf8.size()).Read();
}

Ref<IPersistentStorage> ParseJSONBytes(const QByteArray& iBytes) {
  const bool byteOrderMark =
      iBytes.startsWith("\xEF\xBB\xBF") || iBytes.startsWith("\xFF\xFE") || iBytes.startsWith("\xFE\xFF");
  if (!byteOrderMark) {
    try {
      // Malformed UTF-8 text returns empty here without a second attempt; only TJSONNotUTF8 leads
      // on to the decoding below.
      return ParseJSONUtf8(iBytes);
    } catch (const TJSONNotUTF8&) {
    }
  }
  // A byte-order mark names the encoding; bytes that are not UTF-8 are Windows-1252.
  TTextFileEncoding encoding;
  // The decoded text is encoded as UTF-8 again because the reader accepts nothing else.
  return ParseJSONUtf8(DecodeTextFile(iBytes, encoding).toUtf8());
}

}  // namespace

Ref<IPersistentStorage> JSONToPersistentStorage(const QString& iJSON) {
  Ref<IPersistentStorage> result;
  try {
    result = ParseJSONUtf8(iJSON.toUtf8());
  } catch (const TJSONNotUTF8&) {
  }
  if (!result) throw EJSONError(Translate("Not a valid JSON object"));
  return result;
}

Ref<IPersistentStorage> JSONBytesToPersistentStorage(const QByteArray& iBytes) {
  auto result = ParseJSONBytes(iBytes);
  if (!result) throw EJSONError(Translate("Not a valid JSON value"));
  return result;
}

Ref<IPersistentStorage> LoadPersistentStorageFromStream(QIODevice& iStream) {
  // Reads from the beginning, whatever the stream's current position.
  iStream.seek(0);
  return JSONBytesToPersistentStorage(ReadAllBounded(iStream, QStringLiteral("(stream)")));
}

Ref<IPersistentStorage> LoadPersistentStorageFromFile(const QString& iFilename) {
  QFile file;
  // OpenRegularFile reports failure through its text; an empty one means the file is open.
  if (const QString error = OpenRegularFile(file, iFilename); !error.isEmpty())
    throw EFileError(FormatText(Translate("Cannot open file \"%s\": %s"), {iFilename, error}));
  return JSONBytesToPersistentStorage(ReadAllBounded(file, iFilename));
}

void SavePersistentStorageToStream(const Ref<IPersistentStorage>& iValue, QIODevice& iStream) {
  // toLatin1 loses characters beyond Latin-1, and those from 128 up would not be UTF-8 when read
  // back, so this relies on AsJSon delivering plain ASCII with these arguments. iValue must not be
  // null.
  const QByteArray bytes = iValue->AsJSon(true, true).toLatin1();
  // A partial write counts as a failure too, and what was already written stays in the stream.
  if (iStream.write(bytes) != bytes.size())
    throw EFileError(FormatText(Translate("Cannot write stream: %s"), {iStream.errorString()}));
}
