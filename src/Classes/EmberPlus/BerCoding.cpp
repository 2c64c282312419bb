/*
 * Turns BER bytes into tags, content views and plain values, and back again. ReadElement takes
 * bytes off the front of the caller's view, so after each element the view stands at the next one;
 * together with ReadIndefinite it recurses to find ends that no length gives. Contents are views
 * into the input, so the input's bytes must outlive them. The value encoders build the contents
 * first and hand them to BerEncode, which writes definite lengths only.
 */
#include "Classes/EmberPlus/BerCoding.h"

#include "Classes/EmberPlus/EEmberPlusError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

[[noreturn]] void Malformed(const char* iWhat) {
  throw EEmberPlusError(EEmberPlusError::ecEncoding, QString::fromLatin1(iWhat));
}

// Tag and length bytes are taken through here, so a header cut short raises an error before
// anything is read past the view.
std::uint8_t TakeByte(QByteArrayView& ioData) {
  if (ioData.isEmpty()) Malformed("element cut short");
  const auto byte = std::uint8_t(ioData.front());
  ioData = ioData.sliced(1);
  return byte;
}

TBerTag ReadTag(QByteArrayView& ioData) {
  const std::uint8_t first = TakeByte(ioData);
  // Class in the top two bits, the constructed flag below them, the number in the low five: 0x61
  // is application, constructed, number 1.
  TBerTag tag{TBerClass(first & 0xC0), (first & 0x20) != 0, std::uint32_t(first & 0x1F)};
  if (tag.Number != 0x1F) return tag;
  tag.Number = 0;
  for (int i = 0;; ++i) {
    // Four bytes of seven bits hold every tag number the schema uses and then some.
    if (i == 4) Malformed("tag number too long");
    const std::uint8_t byte = TakeByte(ioData);
    // The high bit says that more bytes follow: 0x81 0x48 gives 1 * 128 + 72 = 200.
    tag.Number = (tag.Number << 7) | (byte & 0x7F);
    if (!(byte & 0x80)) return tag;
  }
}

// The contents of an indefinite-length element: elements up to the end-of-contents marker.
QByteArrayView ReadIndefinite(QByteArrayView& ioData, int iDepth);

TBerElement ReadElement(QByteArrayView& ioData, int iDepth) {
  // Depth grows only through ReadIndefinite, as definite contents are not looked into here. The
  // limit keeps the recursion from using up the stack.
  if (iDepth > kMaxBerDepth) throw EEmberPlusError(EEmberPlusError::ecTooDeep, QStringLiteral("elements nest too deep"));
  TBerElement element;
  element.Tag = ReadTag(ioData);
  const std::uint8_t first = TakeByte(ioData);
  // Has to be tested before the long form, where 0x80 would pass as a length of no bytes and give
  // an empty element.
  if (first == 0x80) {
    if (!element.Tag.Constructed) Malformed("indefinite length of a primitive element");
    element.Contents = ReadIndefinite(ioData, iDepth + 1);
    return element;
  }
  std::uint64_t length = first;
  if (first & 0x80) {
    const int count = first & 0x7F;
    if (count > 4) Malformed("length too long");
    length = 0;
    // Most significant byte first: 0x82 0x01 0x2C gives 1 * 256 + 44 = 300.
    for (int i = 0; i < count; ++i) length = (length << 8) | TakeByte(ioData);
  }
  // Compared in 64 bits before the cast, so the slices below stay within the view.
  if (length > std::uint64_t(ioData.size())) Malformed("element cut short");
  element.Contents = ioData.first(qsizetype(length));
  ioData = ioData.sliced(qsizetype(length));
  return element;
}

QByteArrayView ReadIndefinite(QByteArrayView& ioData, int iDepth) {
  const QByteArrayView start = ioData;
  for (;;) {
    if (ioData.size() >= 2 && ioData[0] == 0 && ioData[1] == 0) {
      // What ioData has lost since the start is the contents; the marker is taken off only
      // afterwards and so is not part of them.
      const QByteArrayView contents = start.first(start.size() - ioData.size());
      ioData = ioData.sliced(2);
      return contents;
    }
    if (ioData.isEmpty()) Malformed("end of contents missing");
    // Read only to step over it whole, so that two zero bytes inside a nested element are not
    // taken for the marker.
    ReadElement(ioData, iDepth);
  }
}

// Lengths below 128 are a single byte. Longer ones start with the number of length bytes and the
// high bit: 300 becomes 0x82 0x01 0x2C.
QByteArray EncodeLength(qsizetype iLength) {
  QByteArray bytes;
  if (iLength < 0x80) {
    bytes.append(char(iLength));
    return bytes;
  }
  QByteArray digits;
  for (auto rest = std::uint64_t(iLength); rest; rest >>= 8) digits.prepend(char(rest & 0xFF));
  bytes.append(char(0x80 | digits.size()));
  return bytes + digits;
}

QByteArray EncodeTag(const TBerTag& iTag) {
  const auto head = char(iTag.Class | (iTag.Constructed ? 0x20 : 0));
  if (iTag.Number < 0x1F) return QByteArray(1, char(head | iTag.Number));
  QByteArray bytes;
  // Built from the low end, so the first byte made is the last one sent and the only one without
  // the continuation bit: 200 becomes 0x81 0x48.
  for (std::uint32_t rest = iTag.Number; rest; rest >>= 7) bytes.prepend(char((rest & 0x7F) | (bytes.isEmpty() ? 0 : 0x80)));
  return char(head | 0x1F) + bytes;
}

// Two's complement in as few bytes as hold the value.
QByteArray SignedBytes(std::int64_t iValue) {
  QByteArray bytes;
  for (int i = 7; i >= 0; --i) bytes.append(char((std::uint64_t(iValue) >> (8 * i)) & 0xFF));
  // A leading byte goes only if the next one still shows the same sign: 128 stays 00 80, since 80
  // alone would read as -128, while -1 shrinks to FF.
  while (bytes.size() > 1 && ((bytes[0] == 0 && !(bytes[1] & 0x80)) || (bytes[0] == char(0xFF) && (bytes[1] & 0x80))))
    bytes.remove(0, 1);
  return bytes;
}

}  // namespace

TBerElement BerReadElement(QByteArrayView& ioData) {
  return ReadElement(ioData, 0);
}

// An element that is cut short at the end raises an error, so the caller never gets a partial
// list.
std::vector<TBerElement> BerReadElements(QByteArrayView iContents) {
  std::vector<TBerElement> elements;
  while (!iContents.isEmpty()) elements.push_back(ReadElement(iContents, 0));
  return elements;
}

std::int64_t BerDecodeInteger(QByteArrayView iContents) {
  if (iContents.isEmpty() || iContents.size() > 8) Malformed("integer of a wrong length");
  // Sign-extended from the first byte.
  std::int64_t value = std::int8_t(iContents[0]);
  // Each step makes room for one byte: FF 7F starts at -1, becomes -256 and ends as -129.
  for (qsizetype i = 1; i < iContents.size(); ++i) value = std::int64_t(std::uint64_t(value) << 8) | std::uint8_t(iContents[i]);
  return value;
}

bool BerDecodeBoolean(QByteArrayView iContents) {
  if (iContents.size() != 1) Malformed("boolean of a wrong length");
  // Any non-zero byte is true, not just the 0xFF that BerEncodeBoolean writes.
  return iContents[0] != 0;
}

// The first byte chooses the form: one of four special values, decimal text when its top bit is
// clear, or binary sign, exponent and mantissa. Empty contents are plain zero.
double BerDecodeReal(QByteArrayView iContents) {
  if (iContents.isEmpty()) return 0.0;
  const auto first = std::uint8_t(iContents[0]);
  if (first == 0x40) return std::numeric_limits<double>::infinity();
  if (first == 0x41) return -std::numeric_limits<double>::infinity();
  if (first == 0x42) return std::numeric_limits<double>::quiet_NaN();
  if (first == 0x43) return -0.0;
  if (!(first & 0x80)) {
    // Decimal forms (ISO 6093) as text.
    if (first & 0x40) Malformed("unknown special real");
    QByteArray text = iContents.sliced(1).toByteArray().trimmed();
    text.replace(',', '.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) Malformed("decimal real not readable");
    return value;
  }
  const bool negative = first & 0x40;
  const int baseBits = (first >> 4) & 0x03;
  if (baseBits == 3) Malformed("real of a reserved base");
  const int scale = (first >> 2) & 0x03;
  qsizetype pos = 1;
  int exponentLength = (first & 0x03) + 1;
  // The values 0 to 2 stand for one to three exponent bytes; 3 means that the next byte holds the
  // count.
  if ((first & 0x03) == 3) {
    if (iContents.size() < 2) Malformed("real cut short");
    exponentLength = std::uint8_t(iContents[1]);
    pos = 2;
  }
  // Must come before the slice below. Four bytes at most also keep the exponent arithmetic well
  // inside 64 bits.
  if (exponentLength < 1 || exponentLength > 4 || iContents.size() < pos + exponentLength) Malformed("real exponent of a wrong length");
  const std::int64_t exponent = BerDecodeInteger(iContents.sliced(pos, exponentLength));
  pos += exponentLength;
  const QByteArrayView mantissaBytes = iContents.sliced(pos);
  if (mantissaBytes.size() > 8) Malformed("real mantissa too long");
  std::uint64_t mantissa = 0;
  for (const char byte : mantissaBytes) mantissa = (mantissa << 8) | std::uint8_t(byte);
  // Exponents of base 2, 8 or 16 are turned into powers of two: base 16 with exponent 2 and scale
  // 1 gives 2 * 4 + 1 = 9, so the mantissa is multiplied by 512.
  const int bitsPerDigit = baseBits == 0 ? 1 : baseBits == 1 ? 3 : 4;
  // Beyond what a double holds the value saturates to infinity or zero, where an int would wrap
  // around to a plain number.
  const std::int64_t binaryExponent = std::clamp<std::int64_t>(exponent * bitsPerDigit + scale, -10000, 10000);
  const double value = std::ldexp(double(mantissa), int(binaryExponent));
  return negative ? -value : value;
}

std::vector<std::int32_t> BerDecodeRelativeOID(QByteArrayView iContents) {
  std::vector<std::int32_t> path;
  std::uint64_t component = 0;
  int bytes = 0;
  for (const char byte : iContents) {
    component = (component << 7) | (std::uint8_t(byte) & 0x7F);
    // Checked with every byte, so the component cannot overflow before it is refused. Five groups
    // of seven bits are enough for any 32-bit number.
    if (++bytes > 5 || component > std::uint64_t(std::numeric_limits<std::int32_t>::max())) Malformed("path number too large");
    if (std::uint8_t(byte) & 0x80) continue;
    if (int(path.size()) == kMaxBerOIDLength) throw EEmberPlusError(EEmberPlusError::ecTooDeep, QStringLiteral("path too long"));
    path.push_back(std::int32_t(component));
    component = 0;
    bytes = 0;
  }
  // Bytes left over mean that the last one still announced another. Empty contents are valid and
  // give an empty path.
  if (bytes) Malformed("path cut short");
  return path;
}

QByteArray BerEncode(const TBerTag& iTag, QByteArrayView iContents) {
  return EncodeTag(iTag) + EncodeLength(iContents.size()) + iContents.toByteArray();
}

QByteArray BerEncodeInteger(std::int64_t iValue) {
  return BerEncode(BerUniversal(kBerInteger), SignedBytes(iValue));
}

QByteArray BerEncodeReal(double iValue) {
  QByteArray contents;
  if (std::isnan(iValue)) {
    contents.append(char(0x42));
  } else if (std::isinf(iValue)) {
    contents.append(char(iValue > 0 ? 0x40 : 0x41));
  } else if (iValue == 0.0) {
    // Positive zero has no contents at all, so only negative zero needs a byte.
    if (std::signbit(iValue)) contents.append(char(0x43));
  } else {
    // Base 2 with an odd whole-number mantissa, as X.690's canonical form has it.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(iValue), &exponent);
    // A double has 53 significant bits, so the fraction scaled by 2^53 is a whole number; the
    // exponent is lowered to match.
    auto mantissa = std::uint64_t(std::ldexp(fraction, 53));
    exponent -= 53;
    // Ends because the mantissa is not zero here. For 10.0 it leaves mantissa 5 and exponent 1,
    // sent as 80 01 05.
    while (!(mantissa & 1)) {
      mantissa >>= 1;
      ++exponent;
    }
    const QByteArray exponentBytes = SignedBytes(exponent);
    // A double's exponent fits in one or two bytes, so the length code is 0 or 1 and never the 3
    // that announces a separate count.
    contents.append(char(0x80 | (iValue < 0 ? 0x40 : 0) | (exponentBytes.size() - 1)));
    contents.append(exponentBytes);
    QByteArray mantissaBytes;
    for (std::uint64_t rest = mantissa; rest; rest >>= 8) mantissaBytes.prepend(char(rest & 0xFF));
    contents.append(mantissaBytes);
  }
  return BerEncode(BerUniversal(kBerReal), contents);
}

QByteArray BerEncodeBoolean(bool iValue) {
  return BerEncode(BerUniversal(kBerBoolean), QByteArray(1, iValue ? char(0xFF) : char(0)));
}

QByteArray BerEncodeUTF8String(QByteArrayView iValue) {
  return BerEncode(BerUniversal(kBerUTF8String), iValue);
}

QByteArray BerEncodeRelativeOID(const std::vector<std::int32_t>& iPath) {
  QByteArray contents;
  for (const std::int32_t number : iPath) {
    QByteArray digits;
    for (auto rest = std::uint32_t(number);; rest >>= 7) {
      digits.prepend(char((rest & 0x7F) | (digits.isEmpty() ? 0 : 0x80)));
      // Tested after the byte is written, so that a number of 0 still gives one byte. 300 becomes
      // 0x82 0x2C.
      if (rest < 0x80) break;
    }
    contents.append(digits);
  }
  return BerEncode(BerUniversal(kBerRelativeOID), contents);
}
