#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Formats/IStrings.h"

#include <QString>

class IConfigValuesList;

// The four stored properties of a font; the GUI layer maps them to its font objects.
struct TFontSettings {
  QString Name;
  int Size = 0;  // points
  int Style = 0;  // bold 1, italic 2, underline 4, strike-out 8
  TColor Color = clBlack;
};

// Typed configuration values over a string list of key=value lines: the form in which configured
// objects and configuration sections pass settings. Keys compare ignoring case and must not hold
// "=". Readers never raise for missing or malformed values: they give the caller's default.
class IConfigValues : public virtual IStrings {
public:
  static constexpr TGUID IID = "{06660F55-2040-4B11-A8A7-5BA110A8B1C8}"_guid;

  // An absent key gives the default, a present key with empty value empty text.
  virtual QString ReadString(const QString& iKey, const QString& iDefault = {}) = 0;
  // Stored "base64:..." text is decoded, plain text returned as it stands.
  virtual QString ReadPassword(const QString& iKey, const QString& iDefault = {}) = 0;
  virtual int ReadInteger(const QString& iKey, int iDefault) = 0;
  // "." or "," as decimal separator.
  virtual float ReadFloat(const QString& iKey, float iDefault) = 0;
  // Exactly "on" or "true" give true, other text false.
  virtual bool ReadOnOff(const QString& iKey, bool iDefault) = 0;
  virtual TColor ReadColor(const QString& iKey, TColor iDefault) = 0;
  // Keys iFontID + "FontName", "FontSize", "FontStyle", "FontColor"; ioFont supplies defaults.
  virtual void ReadFont(const QString& iFontID, TFontSettings& ioFont) = 0;
  // Lines under iKey + "0", iKey + "1", ... up to the first absent key.
  virtual Ref<IStrings> ReadList(const QString& iKey) = 0;
  // name=value lines from iKey1 + i and iKey2 + i, up to the first absent or empty name.
  virtual Ref<IStrings> ReadNameValueList(const QString& iKey1, const QString& iKey2) = 0;
  // The lines whose key starts with iPrefix (case-sensitive), with the prefix removed.
  virtual Ref<IConfigValues> ReadValues(const QString& iPrefix) = 0;
  // Value sets i = 0, 1, ... from the keys iPrefix + i + "_" + key, up to the first empty set.
  virtual Ref<IConfigValuesList> ReadSubSection(const QString& iPrefix) = 0;

  // An empty value is stored as "key=" at the end of the set.
  virtual void WriteString(const QString& iKey, const QString& iValue) = 0;
  virtual void WritePassword(const QString& iKey, const QString& iValue) = 0;
  virtual void WriteInteger(const QString& iKey, int iValue) = 0;
  // The single-precision value with 15 significant digits and "." (0.1 gives 0.100000001490116).
  virtual void WriteFloat(const QString& iKey, float iValue) = 0;
  virtual void WriteOnOff(const QString& iKey, bool iValue) = 0;
  // "#RRGGBB"; clNone as empty text.
  virtual void WriteColor(const QString& iKey, TColor iValue) = 0;
  virtual void WriteFont(const QString& iFontID, const TFontSettings& iFont) = 0;
  // Also deletes the keys of higher positions left by a longer list written before.
  virtual void WriteList(const QString& iKey, const Ref<IStrings>& iList) = 0;
  virtual void WriteNameValueList(const QString& iKey1, const QString& iKey2,
                                  const Ref<IStrings>& iList) = 0;
  // Every line of iValues under iPrefix + its key; other keys stay.
  virtual void WriteValues(const QString& iPrefix, const Ref<IConfigValues>& iValues) = 0;
  // Also deletes the keys of higher-numbered sub-sections left by a longer list written before.
  virtual void WriteSubSection(const QString& iPrefix, const Ref<IConfigValuesList>& iValues) = 0;
  virtual void DeleteKey(const QString& iKey) = 0;
  // A plain copy of the lines.
  virtual Ref<IStrings> AsStrings() = 0;
};

// A thread-safe list of value sets (the numbered sub-sections of a configuration).
class IConfigValuesList : public virtual IInterface {
public:
  static constexpr TGUID IID = "{289C63A7-E4B6-4811-BF39-1CCED2BA9B36}"_guid;

  virtual int GetCount() = 0;
  virtual Ref<IConfigValues> GetItem(int iIndex) = 0;
  virtual int Add(const Ref<IConfigValues>& iItem) = 0;
  virtual void Delete(int iIndex) = 0;
  virtual void Clear() = 0;
};

Ref<IConfigValues> CreateConfigValues();
Ref<IConfigValuesList> CreateConfigValuesList();
