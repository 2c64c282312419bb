#include "Classes/Base/ColorText.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace {

std::atomic<TColorResolver> gColorResolver{nullptr};

int HTMLColorPair(const QString& iText, qsizetype iPos) {
  const QString pair = iText.mid(iPos, 2);
  bool ok = pair.size() == 2 && std::all_of(pair.begin(), pair.end(), [](QChar iChar) {
              const QChar c = iChar.toLower();
              return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
            });
  const int value = ok ? pair.toInt(&ok, 16) : 0;
  if (!ok) throw EConvertError(FormatText(Translate("'%s' is not a valid colour"), {iText}));
  return value;
}

}  // namespace

bool TryHTMLColorToColor(const QString& iText, TColor& oColor) {
  if (!iText.startsWith(u'#')) return false;
  oColor = RGBToColor(HTMLColorPair(iText, 1), HTMLColorPair(iText, 3), HTMLColorPair(iText, 5));
  return true;
}

TColor StrToColorDef(const QString& iText, TColor iDefault) {
  if (iText.isEmpty()) return iDefault;
  try {
    TColor color = 0;
    if (TryHTMLColorToColor(iText, color)) return color;
  } catch (const EConvertError&) {
    return iDefault;
  }
  std::int64_t value = 0;
  if (!TryStrToInt64(iText, value) || value < INT32_MIN || value > UINT32_MAX) return iDefault;
  return static_cast<TColor>(static_cast<std::uint32_t>(value));
}

QString ColorToHTML(TColor iColor) {
  if (iColor == clNone) return {};
  const TColor rgb = ResolveColor(iColor);
  return QStringLiteral("#%1%2%3")
      .arg(rgb & 0xFF, 2, 16, QChar(u'0'))
      .arg(rgb >> 8 & 0xFF, 2, 16, QChar(u'0'))
      .arg(rgb >> 16 & 0xFF, 2, 16, QChar(u'0'))
      .toUpper();
}

void SetColorResolver(TColorResolver iResolver) {
  gColorResolver.store(iResolver);
}

TColor ResolveColor(TColor iColor) {
  if (iColor >= 0) return iColor & 0xFFFFFF;
  const TColorResolver resolver = gColorResolver.load();
  return (resolver ? resolver(iColor) : iColor) & 0xFFFFFF;
}
