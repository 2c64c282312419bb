#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

// The BER coding (X.690) of the values Ember+ carries. Readers raise EEmberPlusError for malformed
// or oversized input; they never read beyond the view they are given.

enum TBerClass : std::uint8_t { bcUniversal = 0x00, bcApplication = 0x40, bcContext = 0x80, bcPrivate = 0xC0 };

struct TBerTag {
  TBerClass Class = bcUniversal;
  bool Constructed = false;
  std::uint32_t Number = 0;
  bool operator==(const TBerTag&) const = default;
};

// Universal tags of the values.
inline constexpr std::uint32_t kBerBoolean = 1, kBerInteger = 2, kBerOctetString = 4, kBerNull = 5, kBerReal = 9,
                               kBerUTF8String = 12, kBerRelativeOID = 13, kBerSequence = 16, kBerSet = 17;

// How deep indefinite-length elements may nest while their end is searched.
inline constexpr int kMaxBerDepth = 64;
// Relative OIDs (Ember+ paths) of more numbers than this are refused.
inline constexpr int kMaxBerOIDLength = 32;

inline TBerTag BerContext(std::uint32_t iNumber) {
  return {bcContext, true, iNumber};
}
inline TBerTag BerApplication(std::uint32_t iNumber) {
  return {bcApplication, true, iNumber};
}
inline TBerTag BerUniversal(std::uint32_t iNumber, bool iConstructed = false) {
  return {bcUniversal, iConstructed, iNumber};
}

// One element: its tag and its contents (without an end-of-contents marker).
struct TBerElement {
  TBerTag Tag;
  QByteArrayView Contents;
};

// Takes the next element from the front of ioData. Definite and (for constructed elements)
// indefinite lengths are read.
TBerElement BerReadElement(QByteArrayView& ioData);
// Every element of a constructed element's contents, in order.
std::vector<TBerElement> BerReadElements(QByteArrayView iContents);

std::int64_t BerDecodeInteger(QByteArrayView iContents);
double BerDecodeReal(QByteArrayView iContents);
bool BerDecodeBoolean(QByteArrayView iContents);
std::vector<std::int32_t> BerDecodeRelativeOID(QByteArrayView iContents);

// A whole element: tag, definite length, contents.
QByteArray BerEncode(const TBerTag& iTag, QByteArrayView iContents);
QByteArray BerEncodeInteger(std::int64_t iValue);
QByteArray BerEncodeReal(double iValue);
QByteArray BerEncodeBoolean(bool iValue);
QByteArray BerEncodeUTF8String(QByteArrayView iValue);
QByteArray BerEncodeRelativeOID(const std::vector<std::int32_t>& iPath);
