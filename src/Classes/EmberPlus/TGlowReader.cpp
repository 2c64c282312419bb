/*
 * Rebuilds Glow messages from received bytes and walks their element tree. Bytes pass through the
 * frame decoder to HandlePackage, which joins payloads in fMessage until the last package arrives;
 * DecodeMessage then descends through the collections to ReadNode and ReadParameter, which call
 * the callbacks. State that outlives a call is the partial frame and the partial message. Errors
 * are parked in fFirstError by Report, so that reading goes on, and leave only at the end of
 * ReadBytes.
 */
#include "Classes/EmberPlus/TGlowReader.h"

#include "Classes/EmberPlus/BerCoding.h"
#include "Classes/EmberPlus/EEmberPlusError.h"

#include <exception>
#include <limits>
#include <utility>

namespace {

// Package header: slot, message type, command, version, flags, DTD, count of application bytes.
constexpr qsizetype kPackageHeaderSize = 7;
// A message of several packages is not collected beyond this.
constexpr qsizetype kMaxMessageSize = 1 << 20;

// The one element inside an explicitly tagged field.
TBerElement Inner(const TBerElement& iField) {
  // BerReadElement moves the view it is given past the element, so it works on a copy and iField
  // stays whole.
  QByteArrayView contents = iField.Contents;
  return BerReadElement(contents);
}

bool IsContext(const TBerElement& iElement, std::uint32_t iNumber) {
  return iElement.Tag.Class == bcContext && iElement.Tag.Number == iNumber;
}

void CheckPath(const GlowPath& iPath) {
  if (iPath.size() > std::size_t(kMaxBerOIDLength))
    throw EEmberPlusError(EEmberPlusError::ecTooDeep, QStringLiteral("elements nest too deep"));
}

std::int32_t ElementNumber(const TBerElement& iField) {
  const std::int64_t number = BerDecodeInteger(Inner(iField).Contents);
  // The check has to precede the narrowing cast: 2147483648 would otherwise no longer be the
  // number that was sent.
  if (number < 0 || number > std::numeric_limits<std::int32_t>::max())
    throw EEmberPlusError(EEmberPlusError::ecEncoding, QStringLiteral("element number out of range"));
  return std::int32_t(number);
}

GlowValue ReadValue(const TBerElement& iValue) {
  GlowValue value;
  // A value of a type not handled here comes back as a fresh GlowValue, without an error.
  if (iValue.Tag.Class != bcUniversal) return value;
  switch (iValue.Tag.Number) {
    case kBerInteger:
      value.Flag = GlowParameterType_Integer;
      value.Integer = BerDecodeInteger(iValue.Contents);
      break;
    case kBerReal:
      value.Flag = GlowParameterType_Real;
      value.Real = BerDecodeReal(iValue.Contents);
      break;
    case kBerUTF8String:
      value.Flag = GlowParameterType_String;
      value.String = iValue.Contents.toByteArray();
      break;
    case kBerBoolean:
      value.Flag = GlowParameterType_Boolean;
      value.Boolean = BerDecodeBoolean(iValue.Contents);
      break;
    case kBerOctetString:
      value.Flag = GlowParameterType_Octets;
      value.Octets = iValue.Contents.toByteArray();
      break;
    default:
      break;
  }
  return value;
}

}  // namespace

TGlowReader::TGlowReader(TNodeCallback iOnNode, TParameterCallback iOnParameter)
    : fOnNode(std::move(iOnNode)), fOnParameter(std::move(iOnParameter)) {}

void TGlowReader::ReadBytes(QByteArrayView iBytes) {
  fFirstError = nullptr;
  // Each package has its own Report, so an exception from one does not leave Feed and the frames
  // behind it are still handled.
  const int dropped = fFrames.Feed(iBytes, [this](const QByteArray& iPackage) { Report([&] { HandlePackage(iPackage); }); });
  // A dropped frame is reported only when no package raised an error, even if the frame came first
  // in the block.
  if (dropped && !fFirstError)
    fFirstError = std::make_exception_ptr(EEmberPlusError(EEmberPlusError::ecFraming, QStringLiteral("damaged frame dropped")));
  if (fFirstError) std::rethrow_exception(std::exchange(fFirstError, nullptr));
}

void TGlowReader::Report(const std::function<void()>& iCallback) {
  try {
    iCallback();
  } catch (...) {
    // Reports nest: an error caught by an inner one does not reach the outer, so the outer work
    // carries on. Later errors are discarded.
    if (!fFirstError) fFirstError = std::current_exception();
  }
}

void TGlowReader::HandlePackage(const QByteArray& iPackage) {
  // The size test comes first because the two others read bytes 1 and 2. A package that leaves
  // here does not touch a message being collected.
  if (iPackage.size() < 3 || std::uint8_t(iPackage[1]) != kS101MessageEmber ||
      std::uint8_t(iPackage[2]) != kS101CommandEmber) {
    if (onOtherPackageReceived) onOtherPackageReceived(iPackage);
    return;
  }
  if (iPackage.size() < kPackageHeaderSize) throw EEmberPlusError(EEmberPlusError::ecFraming, QStringLiteral("package cut short"));
  const auto flags = std::uint8_t(iPackage[4]);
  // With two application bytes the payload starts at 7 + 2 = 9. The count comes from the sender,
  // so the size is checked again before anything is cut at that offset.
  const qsizetype payloadStart = kPackageHeaderSize + std::uint8_t(iPackage[6]);
  if (iPackage.size() < payloadStart) throw EEmberPlusError(EEmberPlusError::ecFraming, QStringLiteral("package cut short"));
  if (std::uint8_t(iPackage[5]) != kS101DTDGlow) return;
  // A first package discards whatever an unfinished message had gathered.
  if (flags & kS101FlagFirst) {
    fMessage.clear();
    fInMessage = true;
  }
  // Without a first package the start of the message is unknown, so its later packages are
  // skipped.
  if (!fInMessage) return;
  // An empty package adds no payload but may still carry the last flag and so complete the
  // message.
  if (!(flags & kS101FlagEmpty)) {
    if (fMessage.size() + iPackage.size() - payloadStart > kMaxMessageSize) {
      fMessage.clear();
      // Leaving the message makes its remaining packages be ignored until the next first package.
      fInMessage = false;
      throw EEmberPlusError(EEmberPlusError::ecTooLong, QStringLiteral("message too long"));
    }
    fMessage.append(QByteArrayView(iPackage).sliced(payloadStart));
  }
  if (!(flags & kS101FlagLast)) return;
  // The state is reset before decoding, so an exception from DecodeMessage cannot leave the old
  // payload in place.
  const QByteArray message = std::exchange(fMessage, {});
  fInMessage = false;
  DecodeMessage(message);
}

void TGlowReader::DecodeMessage(QByteArrayView iMessage) {
  while (!iMessage.isEmpty()) {
    // Reading advances iMessage, which is what ends the loop, also when the element is not a root
    // and is skipped.
    const TBerElement root = BerReadElement(iMessage);
    if (root.Tag != BerApplication(kGlowRoot)) continue;
    for (const TBerElement& kind : BerReadElements(root.Contents)) {
      if (kind.Tag != BerApplication(kGlowRootElementCollection)) continue;
      // Each root entry is reported separately: a decoding error gives up the rest of that entry,
      // nested elements included, but not the entries after it.
      for (const TBerElement& entry : BerReadElements(kind.Contents))
        if (IsContext(entry, 0)) Report([&] { ReadElement(entry.Contents, {}, 0); });
    }
  }
}

void TGlowReader::ReadElementCollection(QByteArrayView iContents, const GlowPath& iParent, int iDepth) {
  const TBerElement collection = BerReadElement(iContents);
  if (collection.Tag != BerApplication(kGlowElementCollection)) return;
  for (const TBerElement& entry : BerReadElements(collection.Contents))
    if (IsContext(entry, 0)) ReadElement(entry.Contents, iParent, iDepth);
}

void TGlowReader::ReadElement(QByteArrayView iElement, const GlowPath& iParent, int iDepth) {
  // Depth is counted apart from the path length, because a nested qualified node brings its own
  // path, which may be short at any depth. This bounds the recursion.
  if (iDepth > kMaxBerOIDLength) throw EEmberPlusError(EEmberPlusError::ecTooDeep, QStringLiteral("elements nest too deep"));
  const TBerElement element = BerReadElement(iElement);
  if (element.Tag.Class != bcApplication) return;
  switch (element.Tag.Number) {
    // Plain elements get the parent's path to extend; qualified ones get null because they carry
    // the full path themselves.
    case kGlowNode:
      ReadNode(element.Contents, &iParent, iDepth);
      break;
    case kGlowQualifiedNode:
      ReadNode(element.Contents, nullptr, iDepth);
      break;
    case kGlowParameter:
      ReadParameter(element.Contents, &iParent);
      break;
    case kGlowQualifiedParameter:
      ReadParameter(element.Contents, nullptr);
      break;
    default:
      // Commands, matrices, functions and templates: not used by the consumer.
      break;
  }
}

void TGlowReader::ReadNode(QByteArrayView iContents, const GlowPath* iParent, int iDepth) {
  GlowPath path;
  bool hasPath = false;
  GlowNode node;
  int fields = 0;
  QByteArrayView children;
  for (const TBerElement& field : BerReadElements(iContents)) {
    if (IsContext(field, 0)) {
      if (iParent) {
        // Parent 1.2 and number 3 give 1.2.3. Starting from the parent each time means a repeated
        // number field replaces the earlier one and does not lengthen the path.
        path = *iParent;
        path.push_back(ElementNumber(field));
      } else {
        path = BerDecodeRelativeOID(Inner(field).Contents);
      }
      hasPath = true;
    } else if (IsContext(field, 1)) {
      for (const TBerElement& item : BerReadElements(Inner(field).Contents))
        if (IsContext(item, 0)) {
          node.Identifier = Inner(item).Contents.toByteArray();
          fields |= GlowFieldFlag_Identifier;
        }
    } else if (IsContext(field, 2)) {
      // Only remembered here: fields may come in any order, and the children need the finished
      // path and must follow their node's callback.
      children = field.Contents;
    }
  }
  if (!hasPath) throw EEmberPlusError(EEmberPlusError::ecEncoding, QStringLiteral("node without number"));
  CheckPath(path);
  // An exception from the callback is kept by Report, so the children are still read.
  Report([&] { fOnNode(node, fields, path); });
  if (!children.isEmpty()) ReadElementCollection(children, path, iDepth + 1);
}

void TGlowReader::ReadParameter(QByteArrayView iContents, const GlowPath* iParent) {
  GlowPath path;
  bool hasPath = false;
  GlowParameter parameter;
  int fields = 0;
  for (const TBerElement& field : BerReadElements(iContents)) {
    if (IsContext(field, 0)) {
      if (iParent) {
        path = *iParent;
        path.push_back(ElementNumber(field));
      } else {
        path = BerDecodeRelativeOID(Inner(field).Contents);
      }
      hasPath = true;
    } else if (IsContext(field, 1)) {
      for (const TBerElement& item : BerReadElements(Inner(field).Contents)) {
        if (IsContext(item, 0)) {
          parameter.Identifier = Inner(item).Contents.toByteArray();
          fields |= GlowFieldFlag_Identifier;
        } else if (IsContext(item, 2)) {
          parameter.Value = ReadValue(Inner(item));
          // Set even when ReadValue did not know the type, so the callback has to look at the
          // value's Flag as well.
          fields |= GlowFieldFlag_Value;
        }
      }
    }
  }
  if (!hasPath) throw EEmberPlusError(EEmberPlusError::ecEncoding, QStringLiteral("parameter without number"));
  CheckPath(path);
  // A parameter without contents is still passed on, with fields 0.
  Report([&] { fOnParameter(parameter, fields, path); });
}
