#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/IConfigValues.h"

#include <QString>
#include <QStringList>

// The system's configuration store: one INI file per category, read on first use and served from
// memory, written back by Flush, ReleaseAllFiles and the store's destruction. Every value passes the
// value codec (ConfigValueCodec.h). Any thread may call it; one re-entrant lock serialises all
// operations, and while holding it the store takes only the locks of the lists it is given or
// creates. Lists returned are copies the caller owns.
class IConfiguration : public virtual IInterface {
public:
  static constexpr TGUID IID = "{76548E84-3866-4225-BBE5-091CBFD802E2}"_guid;

  // Whether the category's file exists on disk (the cache is not consulted).
  virtual bool ConfigExists(const QString& iCategory) = 0;
  virtual bool SectionExists(const QString& iCategory, const QString& iSection) = 0;

  // A present key with an empty value reads as empty, not as the default. The default passes the
  // codec too; ReadStringSafe returns it unchanged.
  virtual QString ReadString(const QString& iCategory, const QString& iSection, const QString& iKey,
                             const QString& iDefault) = 0;
  // The last listed section that holds the key wins; no sections give the default.
  virtual QString ReadStringEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                               const QString& iDefault) = 0;
  virtual QString ReadStringSafe(const QString& iCategory, const QString& iSection, const QString& iKey,
                                 const QString& iDefault) = 0;
  virtual void WriteString(const QString& iCategory, const QString& iSection, const QString& iKey,
                           const QString& iValue) = 0;

  // "0x" or "$" for hexadecimal; empty or invalid text gives the default.
  virtual int ReadInteger(const QString& iCategory, const QString& iSection, const QString& iKey,
                          int iDefault) = 0;
  virtual int ReadIntegerEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                            int iDefault) = 0;
  virtual void WriteInteger(const QString& iCategory, const QString& iSection, const QString& iKey,
                            int iValue) = 0;

  // Stored as "base64:..."; values without the prefix are plain passwords of older files.
  virtual QString ReadPassword(const QString& iCategory, const QString& iSection, const QString& iKey,
                               const QString& iDefault) = 0;
  virtual void WritePassword(const QString& iCategory, const QString& iSection, const QString& iKey,
                             const QString& iValue) = 0;

  // Written with "."; "." and "," read.
  virtual float ReadFloat(const QString& iCategory, const QString& iSection, const QString& iKey,
                          float iDefault) = 0;
  virtual float ReadFloatEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                            float iDefault) = 0;
  virtual void WriteFloat(const QString& iCategory, const QString& iSection, const QString& iKey,
                          float iValue) = 0;

  // "on" or "off"; exactly "on" or "true" read as true.
  virtual bool ReadOnOff(const QString& iCategory, const QString& iSection, const QString& iKey,
                         bool iDefault) = 0;
  virtual bool ReadOnOffEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                           bool iDefault) = 0;
  virtual void WriteOnOff(const QString& iCategory, const QString& iSection, const QString& iKey,
                          bool iValue) = 0;

  // "#RRGGBB"; clNone as empty text, which reads back as the default.
  virtual TColor ReadColor(const QString& iCategory, const QString& iSection, const QString& iKey,
                           TColor iDefault) = 0;
  virtual TColor ReadColorEx(const QString& iCategory, const QStringList& iSections, const QString& iKey,
                             TColor iDefault) = 0;
  virtual void WriteColor(const QString& iCategory, const QString& iSection, const QString& iKey,
                          TColor iValue) = 0;

  // Keys iFontID + "FontName", "FontSize", "FontStyle", "FontColor"; ioFont gives the defaults.
  virtual void ReadFont(const QString& iCategory, const QString& iSection, const QString& iFontID,
                        TFontSettings& ioFont) = 0;
  virtual void ReadFontEx(const QString& iCategory, const QStringList& iSections, const QString& iFontID,
                          TFontSettings& ioFont) = 0;
  virtual void WriteFont(const QString& iCategory, const QString& iSection, const QString& iFontID,
                         const TFontSettings& iFont) = 0;

  // The section's lines with decoded values; empty for a missing section.
  virtual Ref<IConfigValues> ReadSectionValues(const QString& iCategory, const QString& iSection) = 0;
  // Erases the section, then appends the lines.
  virtual void WriteSectionValues(const QString& iCategory, const QString& iSection,
                                  const Ref<IStrings>& iValues) = 0;
  virtual void AppendSectionValues(const QString& iCategory, const QString& iSection,
                                   const Ref<IStrings>& iValues) = 0;
  // The decoded lines of all sections in order; a lookup by name finds the earliest.
  virtual Ref<IStrings> ReadSectionValuesEx(const QString& iCategory, const QStringList& iSections) = 0;
  // The values of "Item0", "Item1", ... up to the first missing key.
  virtual Ref<IStrings> ReadSectionItems(const QString& iCategory, const QString& iSection) = 0;
  virtual void WriteSectionItems(const QString& iCategory, const QString& iSection,
                                 const Ref<IStrings>& iValues) = 0;
  // Section names in file order.
  virtual Ref<IStrings> GetSections(const QString& iCategory) = 0;
  virtual void EraseSection(const QString& iCategory, const QString& iSection) = 0;
  // Drops the category from the cache (writing it first when changed) and deletes its file.
  virtual void EraseCategory(const QString& iCategory) = 0;

  // The sections iPrefix + "0", "1", ... up to the first gap.
  virtual Ref<IConfigValuesList> ReadMultiSectionValues(const QString& iCategory, const QString& iPrefix) = 0;
  // Erases every section named iPrefix and digits (case-sensitive), then writes the entries as
  // iPrefix + index. Other sections stay.
  virtual void WriteMultiSectionValues(const QString& iCategory, const QString& iPrefix,
                                       const Ref<IConfigValuesList>& iValues) = 0;
  virtual void DeleteKey(const QString& iCategory, const QString& iSection, const QString& iKey) = 0;

  // Writes every changed file; file errors raise EFileError.
  virtual void Flush() = 0;
  // Writes the changed files and empties the cache, so the next access reads the disk again.
  virtual void ReleaseAllFiles() = 0;
};
