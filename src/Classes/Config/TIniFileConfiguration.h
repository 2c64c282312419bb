#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Config/IConfiguration.h"

#include <map>
#include <memory>

class TAutoSaveMemIniFile;
class TLocalSettings;

// The one implementation of IConfiguration. A category's file is the redirection of the local
// settings when there is one, else the configuration folder, the category's alias and ".ini".
// Existing files are found ignoring letter case, since files copied from Windows installations
// mix "GUI.ini" and "gui.ini"; for the same reason categories differing only in case share one
// cache entry. Files are written atomically.
class TIniFileConfiguration : public TInterfacedObject, public virtual IConfiguration {
public:
  // iDirectory is the configuration folder; null local settings use the process's.
  explicit TIniFileConfiguration(const QString& iDirectory,
                                 std::shared_ptr<const TLocalSettings> iLocalSettings = nullptr);
  // Writes every changed file; errors go to the configuration error report.
  ~TIniFileConfiguration() override;

  // The file behind a category (an existing file found ignoring case).
  QString CategoryFileName(const QString& iCategory) const;

  bool ConfigExists(const QString& iCategory) override;
  bool SectionExists(const QString& iCategory, const QString& iSection) override;
  QString ReadString(const QString& iCategory, const QString& iSection, const QString& iKey,
                     const QString& iDefault) override;
  QString ReadStringEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                       const QString& iDefault) override;
  QString ReadStringSafe(const QString& iCategory, const QString& iSection, const QString& iKey,
                         const QString& iDefault) override;
  void WriteString(const QString& iCategory, const QString& iSection, const QString& iKey,
                   const QString& iValue) override;
  int ReadInteger(const QString& iCategory, const QString& iSection, const QString& iKey,
                  int iDefault) override;
  int ReadIntegerEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                    int iDefault) override;
  void WriteInteger(const QString& iCategory, const QString& iSection, const QString& iKey,
                    int iValue) override;
  QString ReadPassword(const QString& iCategory, const QString& iSection, const QString& iKey,
                       const QString& iDefault) override;
  void WritePassword(const QString& iCategory, const QString& iSection, const QString& iKey,
                     const QString& iValue) override;
  float ReadFloat(const QString& iCategory, const QString& iSection, const QString& iKey,
                  float iDefault) override;
  float ReadFloatEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                    float iDefault) override;
  void WriteFloat(const QString& iCategory, const QString& iSection, const QString& iKey,
                  float iValue) override;
  bool ReadOnOff(const QString& iCategory, const QString& iSection, const QString& iKey,
                 bool iDefault) override;
  bool ReadOnOffEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                   bool iDefault) override;
  void WriteOnOff(const QString& iCategory, const QString& iSection, const QString& iKey,
                  bool iValue) override;
  TColor ReadColor(const QString& iCategory, const QString& iSection, const QString& iKey,
                   TColor iDefault) override;
  TColor ReadColorEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                     TColor iDefault) override;
  void WriteColor(const QString& iCategory, const QString& iSection, const QString& iKey,
                  TColor iValue) override;
  void ReadFont(const QString& iCategory, const QString& iSection, const QString& iFontID,
                TFontSettings& ioFont) override;
  void ReadFontEx(const QString& iCategory, const QStringList& iSections, const QString& iFontID,
                  TFontSettings& ioFont) override;
  void WriteFont(const QString& iCategory, const QString& iSection, const QString& iFontID,
                 const TFontSettings& iFont) override;
  Ref<IConfigValues> ReadSectionValues(const QString& iCategory, const QString& iSection) override;
  void WriteSectionValues(const QString& iCategory, const QString& iSection,
                          const Ref<IStrings>& iValues) override;
  void AppendSectionValues(const QString& iCategory, const QString& iSection,
                           const Ref<IStrings>& iValues) override;
  Ref<IStrings> ReadSectionValuesEx(const QString& iCategory, const QStringList& iSections) override;
  Ref<IStrings> ReadSectionItems(const QString& iCategory, const QString& iSection) override;
  void WriteSectionItems(const QString& iCategory, const QString& iSection,
                         const Ref<IStrings>& iValues) override;
  Ref<IStrings> GetSections(const QString& iCategory) override;
  void EraseSection(const QString& iCategory, const QString& iSection) override;
  void EraseCategory(const QString& iCategory) override;
  Ref<IConfigValuesList> ReadMultiSectionValues(const QString& iCategory, const QString& iPrefix) override;
  void WriteMultiSectionValues(const QString& iCategory, const QString& iPrefix,
                               const Ref<IConfigValuesList>& iValues) override;
  void DeleteKey(const QString& iCategory, const QString& iSection, const QString& iKey) override;
  void Flush() override;
  void ReleaseAllFiles() override;

private:
  // The category's file object, loaded on first use; call under fMutex.
  TAutoSaveMemIniFile& IniFile(const QString& iCategory);
  // The "Ex" reads: each listed section's read defaults to the result so far, so the last section
  // that holds the key wins. One lock over all of them, so no write lands between two sections.
  template <class T, class TDefault>
  T ReadFromSections(T (TIniFileConfiguration::*iRead)(const QString&, const QString&, const QString&, TDefault),
                     const QString& iCategory, const QStringList& iSections, const QString& iKey,
                     T iDefault) {
    TMutexLock lock(fMutex);
    for (const QString& section : iSections) iDefault = (this->*iRead)(iCategory, section, iKey, iDefault);
    return iDefault;
  }

  Ref<IMutex> fMutex;
  QString fDirectory;
  std::shared_ptr<const TLocalSettings> fLocalSettings;
  // Keyed by the category in lower case.
  std::map<QString, std::unique_ptr<TAutoSaveMemIniFile>> fIniFiles;
};

Ref<IConfiguration> CreateIniFileConfiguration(const QString& iDirectory);
