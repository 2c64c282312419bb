/*
 * Declares a string list that also serves as a configuration store. Each value lives as text in a
 * line of the inherited list, so the typed methods hold no data of their own, and what one of them
 * writes can also be read as plain text through ReadString.
 */
#pragma once

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/TStringsAdapter.h"

// IConfigValues over an owned, unsorted string list that keeps the insertion order of its keys.
class TConfigStringList : public TStringsAdapter, public virtual IConfigValues {
public:
  TConfigStringList() = default;

  QString ReadString(const QString& iKey, const QString& iDefault) override;
  QString ReadPassword(const QString& iKey, const QString& iDefault) override;
  int ReadInteger(const QString& iKey, int iDefault) override;
  float ReadFloat(const QString& iKey, float iDefault) override;
  bool ReadOnOff(const QString& iKey, bool iDefault) override;
  TColor ReadColor(const QString& iKey, TColor iDefault) override;
  // ioFont supplies the defaults on entry: a part without a stored key keeps the value it came
  // with.
  void ReadFont(const QString& iFontID, TFontSettings& ioFont) override;
  Ref<IStrings> ReadList(const QString& iKey) override;
  // Pairs the name under iKey1 with the value under iKey2 by their number, such as "N0" with "V0".
  Ref<IStrings> ReadNameValueList(const QString& iKey1, const QString& iKey2) override;
  Ref<IConfigValues> ReadValues(const QString& iPrefix) override;
  // iPrefix is used as part of a regular expression, so special characters in it act as such.
  Ref<IConfigValuesList> ReadSubSection(const QString& iPrefix) override;
  void WriteString(const QString& iKey, const QString& iValue) override;
  void WritePassword(const QString& iKey, const QString& iValue) override;
  void WriteInteger(const QString& iKey, int iValue) override;
  void WriteFloat(const QString& iKey, float iValue) override;
  void WriteOnOff(const QString& iKey, bool iValue) override;
  void WriteColor(const QString& iKey, TColor iValue) override;
  void WriteFont(const QString& iFontID, const TFontSettings& iFont) override;
  void WriteList(const QString& iKey, const Ref<IStrings>& iList) override;
  void WriteNameValueList(const QString& iKey1, const QString& iKey2,
                          const Ref<IStrings>& iList) override;
  // Adds to what is stored: keys with the prefix that iValues lacks are left alone.
  void WriteValues(const QString& iPrefix, const Ref<IConfigValues>& iValues) override;
  void WriteSubSection(const QString& iPrefix, const Ref<IConfigValuesList>& iValues) override;
  void DeleteKey(const QString& iKey) override;
  Ref<IStrings> AsStrings() override;

private:
  // Deletes iKeyOf(i) for i = iFrom, iFrom + 1, ... while such a key exists.
  void DeleteNumberedKeys(int iFrom, const std::function<QString(int)>& iKeyOf);
};
