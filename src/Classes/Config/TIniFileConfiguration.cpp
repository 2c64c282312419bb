/*
 * Stores configuration values in one INI file per category, loaded on first use and kept in
 * memory. The public methods go through IniFile, which finds or creates the category's file object
 * in fIniFiles, while fMutex guards that map and the files in it. Writes change only the memory
 * copy; Flush, ReleaseAllFiles or the destruction of a file object brings them to disk. Several
 * methods call others while holding the lock, so fMutex must allow the same thread to lock it
 * again.
 */
#include "Classes/Config/TIniFileConfiguration.h"

#include "Classes/Base/Exception.h"
#include "Classes/Config/ConfigErrorReport.h"
#include "Classes/Config/TAutoSaveMemIniFile.h"
#include "Classes/Config/TLocalSettings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Tools/FileTools.h"

#include <QFile>

namespace {

// A default no stored setting holds, so ReadStringSafe can tell "missing" from any stored text.
constexpr QLatin1StringView kSafeReadSentinel("\x01\x02TrevalonConfigMissing\x02\x01");

Ref<IStrings> StringsOf(const QStringList& iLines) {
  auto result = MakeRef<TStringsAdapter>();
  for (const QString& line : iLines) result->Add(line);
  return result;
}

}  // namespace

// The directory gets its trailing delimiter here because CategoryFileName simply joins the texts;
// an empty directory stays empty. Without given local settings the shared ones are used.
TIniFileConfiguration::TIniFileConfiguration(const QString& iDirectory,
                                             std::shared_ptr<const TLocalSettings> iLocalSettings)
    : fMutex(CreateMutex()),
      fDirectory(IncludeTrailingPathDelimiterIfNotEmpty(ToNativePath(iDirectory))),
      fLocalSettings(iLocalSettings ? std::move(iLocalSettings) : LocalSettings()) {}

TIniFileConfiguration::~TIniFileConfiguration() {
  // The file objects write themselves and report their own errors.
  fIniFiles.clear();
}

// A redirect is taken as the whole file name, without directory or extension added. Otherwise
// directory "conf/" and alias "main" give "conf/main.ini".
QString TIniFileConfiguration::CategoryFileName(const QString& iCategory) const {
  const QString redirect = fLocalSettings->GetConfigRedirect(iCategory);
  if (!redirect.isEmpty()) return ResolveFileNameIgnoringCase(redirect);
  return ResolveFileNameIgnoringCase(fDirectory + fLocalSettings->GetConfigAlias(iCategory) +
                                     QLatin1String(".ini"));
}

// Call with fMutex held. The lower-case key makes "Main" and "main" share one object; two objects
// for one file would overwrite each other's changes. The reference is valid until EraseCategory or
// ReleaseAllFiles drops the entry.
TAutoSaveMemIniFile& TIniFileConfiguration::IniFile(const QString& iCategory) {
  auto& entry = fIniFiles[iCategory.toLower()];
  if (!entry) entry = std::make_unique<TAutoSaveMemIniFile>(CategoryFileName(iCategory));
  return *entry;
}

// Looks at the disk and not at the loaded files, so values not yet flushed do not make a category
// exist.
bool TIniFileConfiguration::ConfigExists(const QString& iCategory) {
  return QFile::exists(CategoryFileName(iCategory));
}

bool TIniFileConfiguration::SectionExists(const QString& iCategory, const QString& iSection) {
  TMutexLock lock(fMutex);
  return IniFile(iCategory).SectionExists(iSection);
}

QString TIniFileConfiguration::ReadString(const QString& iCategory, const QString& iSection,
                                          const QString& iKey, const QString& iDefault) {
  TMutexLock lock(fMutex);
  return IniFile(iCategory).ReadString(iSection, iKey, iDefault);
}

QString TIniFileConfiguration::ReadStringEx(const QString& iCategory, const QStringList& iSections,
                                            const QString& iKey, const QString& iDefault) {
  return ReadFromSections(&TIniFileConfiguration::ReadString, iCategory, iSections, iKey, iDefault);
}

// ReadString passes its default through the value codec, as if it had been stored. Reading with
// the sentinel instead lets the caller's default come back exactly as given.
QString TIniFileConfiguration::ReadStringSafe(const QString& iCategory, const QString& iSection,
                                              const QString& iKey, const QString& iDefault) {
  const QString result = ReadString(iCategory, iSection, iKey, kSafeReadSentinel);
  return result == kSafeReadSentinel ? iDefault : result;
}

void TIniFileConfiguration::WriteString(const QString& iCategory, const QString& iSection,
                                        const QString& iKey, const QString& iValue) {
  TMutexLock lock(fMutex);
  IniFile(iCategory).WriteString(iSection, iKey, iValue);
}

Ref<IConfigValues> TIniFileConfiguration::ReadSectionValues(const QString& iCategory,
                                                            const QString& iSection) {
  TMutexLock lock(fMutex);
  Ref<IConfigValues> result = CreateConfigValues();
  for (const QString& line : IniFile(iCategory).ReadSectionValues(iSection)) result->Add(line);
  return result;
}

// Replaces the section: keys absent from iValues are gone afterwards. The lock spans both steps,
// so no other thread can read the section while it is empty.
void TIniFileConfiguration::WriteSectionValues(const QString& iCategory, const QString& iSection,
                                               const Ref<IStrings>& iValues) {
  TMutexLock lock(fMutex);
  EraseSection(iCategory, iSection);
  AppendSectionValues(iCategory, iSection, iValues);
}

// Keys of the section that iValues does not name stay as they are.
void TIniFileConfiguration::AppendSectionValues(const QString& iCategory, const QString& iSection,
                                                const Ref<IStrings>& iValues) {
  TMutexLock lock(fMutex);
  TAutoSaveMemIniFile& file = IniFile(iCategory);
  const int count = iValues->GetCount();
  for (int i = 0; i < count; ++i)
    file.WriteString(iSection, iValues->GetName(i), iValues->GetValueFromIndex(i));
}

// Sections are joined in the given order without merging: a key present in two of them appears
// twice, the earlier section's line first.
Ref<IStrings> TIniFileConfiguration::ReadSectionValuesEx(const QString& iCategory,
                                                         const QStringList& iSections) {
  TMutexLock lock(fMutex);
  QStringList lines;
  for (const QString& section : iSections) lines += IniFile(iCategory).ReadSectionValues(section);
  return StringsOf(lines);
}

Ref<IStrings> TIniFileConfiguration::ReadSectionItems(const QString& iCategory, const QString& iSection) {
  TMutexLock lock(fMutex);
  TAutoSaveMemIniFile& file = IniFile(iCategory);
  QStringList items;
  // Numbering starts at 0 and ends at the first gap: with Item0, Item1 and Item3 stored, two items
  // are returned. The found flag, not the text, ends the loop, so an empty item is kept.
  for (int i = 0;; ++i) {
    bool found = false;
    const QString value = file.ReadString(iSection, QStringLiteral("Item%1").arg(i), found);
    if (!found) break;
    items.append(value);
  }
  return StringsOf(items);
}

void TIniFileConfiguration::WriteSectionItems(const QString& iCategory, const QString& iSection,
                                              const Ref<IStrings>& iValues) {
  TMutexLock lock(fMutex);
  TAutoSaveMemIniFile& file = IniFile(iCategory);
  // Without this a shorter list would keep the old tail: after five items, writing three would
  // leave Item3 and Item4 to be read back.
  file.EraseSection(iSection);
  const int count = iValues->GetCount();
  for (int i = 0; i < count; ++i)
    file.WriteString(iSection, QStringLiteral("Item%1").arg(i), iValues->GetItem(i));
}

Ref<IStrings> TIniFileConfiguration::GetSections(const QString& iCategory) {
  TMutexLock lock(fMutex);
  return StringsOf(IniFile(iCategory).SectionNames());
}

void TIniFileConfiguration::EraseSection(const QString& iCategory, const QString& iSection) {
  TMutexLock lock(fMutex);
  IniFile(iCategory).EraseSection(iSection);
}

// The loaded object must go before the file does, because a changed one left in the map would
// write the file again later. If Flush raises, both the entry and the file remain.
void TIniFileConfiguration::EraseCategory(const QString& iCategory) {
  TMutexLock lock(fMutex);
  const auto entry = fIniFiles.find(iCategory.toLower());
  if (entry != fIniFiles.end()) {
    entry->second->Flush();
    fIniFiles.erase(entry);
  }
  const QString fileName = CategoryFileName(iCategory);
  if (QFile::exists(fileName)) QFile::remove(fileName);
}

// Reads prefix0, prefix1 and so on up to the first number without a section; sections after a gap
// are not returned.
Ref<IConfigValuesList> TIniFileConfiguration::ReadMultiSectionValues(const QString& iCategory,
                                                                     const QString& iPrefix) {
  TMutexLock lock(fMutex);
  Ref<IConfigValuesList> result = CreateConfigValuesList();
  for (int i = 0; SectionExists(iCategory, iPrefix + QString::number(i)); ++i)
    result->Add(ReadSectionValues(iCategory, iPrefix + QString::number(i)));
  return result;
}

void TIniFileConfiguration::WriteMultiSectionValues(const QString& iCategory, const QString& iPrefix,
                                                    const Ref<IConfigValuesList>& iValues) {
  TMutexLock lock(fMutex);
  TAutoSaveMemIniFile& file = IniFile(iCategory);
  // The prefix is a pattern as callers have always passed it: inserted unescaped.
  TTrevalonRegExpr numbered(QLatin1Char('^') + iPrefix + QLatin1String("\\d+$"));
  // All numbered sections go first, including those past a gap. With Filter0 to Filter4 stored,
  // writing two entries leaves only Filter0 and Filter1. The anchors spare names such as "Filter"
  // or "FilterX1".
  for (const QString& section : file.SectionNames())
    if (numbered.Exec(section)) file.EraseSection(section);
  const int count = iValues->GetCount();
  for (int i = 0; i < count; ++i)
    WriteSectionValues(iCategory, iPrefix + QString::number(i), iValues->GetItem(i));
}

void TIniFileConfiguration::DeleteKey(const QString& iCategory, const QString& iSection,
                                      const QString& iKey) {
  TMutexLock lock(fMutex);
  IniFile(iCategory).DeleteKey(iSection, iKey);
}

// The first file that fails ends the loop with its exception; files after it are not written by
// this call and keep their change marks.
void TIniFileConfiguration::Flush() {
  TMutexLock lock(fMutex);
  for (auto& [category, file] : fIniFiles) file->Flush();
}

void TIniFileConfiguration::ReleaseAllFiles() {
  TMutexLock lock(fMutex);
  // A failed write raises before anything is dropped, so no change is lost.
  Flush();
  // The next access to a category creates its file object again, which picks up changes made on
  // disk in the meantime.
  fIniFiles.clear();
}

Ref<IConfiguration> CreateIniFileConfiguration(const QString& iDirectory) {
  return MakeRef<TIniFileConfiguration>(iDirectory);
}
