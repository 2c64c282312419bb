/*
 * Converts settings between their stored text and integers, floats, switches, colours, passwords
 * and fonts. The single-value reads all fetch text with ReadString and the writes all end in
 * WriteString, so nothing here touches a file object itself. The "Ex" reads pass the matching
 * single-section read to ReadFromSections, which feeds each section's result into the next as its
 * default. Fonts are stored as four separate keys and handled under fMutex, which must allow the
 * same thread to lock it again, because ReadFontEx calls ReadFont with the lock held.
 */
#include "Classes/Config/TIniFileConfiguration.h"

#include "Classes/Base/Encodings.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/FloatText.h"

// Typed values: text through the codec, converted without ever raising.

namespace {

// These are suffixes: a font ID "Title" is stored under "TitleFontName", "TitleFontSize" and so
// on. Reads and writes share them, and changing one would leave values already stored under the
// old key unread.
constexpr const char* kConfigFontName = "FontName";
constexpr const char* kConfigFontSize = "FontSize";
constexpr const char* kConfigFontStyle = "FontStyle";
constexpr const char* kConfigFontColor = "FontColor";

// The comparison is exact and case-sensitive, so texts such as "ON", "1" or "yes" count as off.
bool ConfigOnOffText(const QString& iText) {
  return iText == QLatin1String("on") || iText == QLatin1String("true");
}

}  // namespace

int TIniFileConfiguration::ReadInteger(const QString& iCategory, const QString& iSection, const QString& iKey,
                                       int iDefault) {
  // The text is read with an empty default, so a missing key and a text that is no number both end
  // in iDefault.
  return StrToIntOrDefault(ReadString(iCategory, iSection, iKey, {}), iDefault);
}

int TIniFileConfiguration::ReadIntegerEx(const QString& iCategory, const QStringList& iSections,
                                         const QString& iKey, int iDefault) {
  // With a default of 5 and sections A and B, where A holds 7 and B lacks the key, the value goes
  // 5, 7, 7. An empty section list gives the default back.
  return ReadFromSections(&TIniFileConfiguration::ReadInteger, iCategory, iSections, iKey, iDefault);
}

void TIniFileConfiguration::WriteInteger(const QString& iCategory, const QString& iSection,
                                         const QString& iKey, int iValue) {
  WriteString(iCategory, iSection, iKey, QString::number(iValue));
}

QString TIniFileConfiguration::ReadPassword(const QString& iCategory, const QString& iSection,
                                            const QString& iKey, const QString& iDefault) {
  // When the key is missing, iDefault passes through DecodePassword just as a stored text does.
  return DecodePassword(ReadString(iCategory, iSection, iKey, iDefault));
}

void TIniFileConfiguration::WritePassword(const QString& iCategory, const QString& iSection,
                                          const QString& iKey, const QString& iValue) {
  WriteString(iCategory, iSection, iKey, EncodePassword(iValue));
}

float TIniFileConfiguration::ReadFloat(const QString& iCategory, const QString& iSection, const QString& iKey,
                                       float iDefault) {
  // The float default survives its way through the conversion unchanged, since widening to double
  // is exact; a stored number is rounded to the nearest float here.
  return static_cast<float>(StrToFloatDefInvariant(ReadString(iCategory, iSection, iKey, {}), iDefault));
}

float TIniFileConfiguration::ReadFloatEx(const QString& iCategory, const QStringList& iSections,
                                         const QString& iKey, float iDefault) {
  return ReadFromSections(&TIniFileConfiguration::ReadFloat, iCategory, iSections, iKey, iDefault);
}

void TIniFileConfiguration::WriteFloat(const QString& iCategory, const QString& iSection, const QString& iKey,
                                       float iValue) {
  // The formatter gets the float's exact value as a double, so 0.1f arrives as about
  // 0.10000000149.
  WriteString(iCategory, iSection, iKey, FloatToStrGeneral(static_cast<double>(iValue)));
}

bool TIniFileConfiguration::ReadOnOff(const QString& iCategory, const QString& iSection, const QString& iKey,
                                      bool iDefault) {
  // The default travels as text, so OnOffToStr must give a text for true that ConfigOnOffText
  // accepts. Unlike ReadInteger, a stored text that is not recognised gives false and not
  // iDefault.
  return ConfigOnOffText(ReadString(iCategory, iSection, iKey, OnOffToStr(iDefault)));
}

bool TIniFileConfiguration::ReadOnOffEx(const QString& iCategory, const QStringList& iSections,
                                        const QString& iKey, bool iDefault) {
  // A section that holds an unrecognised text sets the result to false for the sections after it;
  // only a section without the key passes the earlier result on.
  return ReadFromSections(&TIniFileConfiguration::ReadOnOff, iCategory, iSections, iKey, iDefault);
}

void TIniFileConfiguration::WriteOnOff(const QString& iCategory, const QString& iSection, const QString& iKey,
                                       bool iValue) {
  WriteString(iCategory, iSection, iKey, OnOffToStr(iValue));
}

TColor TIniFileConfiguration::ReadColor(const QString& iCategory, const QString& iSection,
                                        const QString& iKey, TColor iDefault) {
  // Works like ReadInteger: the empty default lets StrToColorDef choose iDefault for a missing
  // key.
  return StrToColorDef(ReadString(iCategory, iSection, iKey, {}), iDefault);
}

TColor TIniFileConfiguration::ReadColorEx(const QString& iCategory, const QStringList& iSections,
                                          const QString& iKey, TColor iDefault) {
  return ReadFromSections(&TIniFileConfiguration::ReadColor, iCategory, iSections, iKey, iDefault);
}

void TIniFileConfiguration::WriteColor(const QString& iCategory, const QString& iSection, const QString& iKey,
                                       TColor iValue) {
  // ReadColor must be able to parse what ColorToHTML writes, so the two conversions have to change
  // together.
  WriteString(iCategory, iSection, iKey, ColorToHTML(iValue));
}

void TIniFileConfiguration::ReadFont(const QString& iCategory, const QString& iSection,
                                     const QString& iFontID, TFontSettings& ioFont) {
  // One lock spans the four reads, so a WriteFont on another thread cannot leave this font with a
  // new name and an old size. Each field is its own default, so a missing key keeps what the
  // caller put in ioFont.
  TMutexLock lock(fMutex);
  ioFont.Name = ReadString(iCategory, iSection, iFontID + QLatin1String(kConfigFontName), ioFont.Name);
  ioFont.Size = ReadInteger(iCategory, iSection, iFontID + QLatin1String(kConfigFontSize), ioFont.Size);
  ioFont.Style = ReadInteger(iCategory, iSection, iFontID + QLatin1String(kConfigFontStyle), ioFont.Style);
  ioFont.Color = ReadColor(iCategory, iSection, iFontID + QLatin1String(kConfigFontColor), ioFont.Color);
}

void TIniFileConfiguration::ReadFontEx(const QString& iCategory, const QStringList& iSections,
                                       const QString& iFontID, TFontSettings& ioFont) {
  TMutexLock lock(fMutex);
  // Sections combine field by field: if the first holds a name and size 10 and the second only
  // size 12, the font ends with the first one's name and size 12.
  for (const QString& section : iSections) ReadFont(iCategory, section, iFontID, ioFont);
}

void TIniFileConfiguration::WriteFont(const QString& iCategory, const QString& iSection,
                                      const QString& iFontID, const TFontSettings& iFont) {
  // Held across all four writes as the counterpart of the lock in ReadFont; without it a reader
  // could see a font only partly written.
  TMutexLock lock(fMutex);
  WriteString(iCategory, iSection, iFontID + QLatin1String(kConfigFontName), iFont.Name);
  WriteInteger(iCategory, iSection, iFontID + QLatin1String(kConfigFontSize), iFont.Size);
  WriteInteger(iCategory, iSection, iFontID + QLatin1String(kConfigFontStyle), iFont.Style);
  WriteColor(iCategory, iSection, iFontID + QLatin1String(kConfigFontColor), iFont.Color);
}
