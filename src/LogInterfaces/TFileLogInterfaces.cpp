/*
 * Writes log lines to text files, for item events in one class and for system messages in the
 * other. Both expand the file name as a template, build their line and pass the two to WriteLine
 * in the shared base, which adds the line end, encodes and writes. The hooks run under the update
 * lock held by TBaseLogInterface, so they read the settings directly.
 */
#include "LogInterfaces/TFileLogInterfaces.h"

#include "LogInterfaces/LogFileWriting.h"
#include "LogInterfaces/LogTextEncoding.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/SystemLogFile.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// Fixed for every platform, so the files look the same wherever they are written.
const QString kLineEnd = QStringLiteral("\r\n");

QString TranslatedCategoryCaption(TLogCategory iCategory) {
  const TEnumTypeInfo& info = TEnum<TLogCategory>::Info();
  // A category outside the caption table takes the caption of lcUnknown, so the array is not read
  // past its ends.
  return Translate(info.Captions[iCategory >= 0 && iCategory < info.Count ? iCategory : lcUnknown]);
}

}  // namespace

const TInstanceObjectClass& TBaseFileLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseFileLogInterface, TBaseLogInterface>(
      QStringLiteral("TBaseFileLogInterface"),
      {PersistentFieldsAttribute({PersistentString(&TBaseFileLogInterface::fFilename, "Filename"),
                                  PersistentOnOff(&TBaseFileLogInterface::fOverwrite, "Overwrite", false),
                                  PersistentOnOff(&TBaseFileLogInterface::fUTF8Encoding, "UTF8Encoding", false)})});
  return info;
}

TBaseFileLogInterface::TBaseFileLogInterface(const Ref<IInstanceData>& iInstance)
    : TBaseLogInterface(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TBaseFileLogInterface::DoGetCaption() {
  // A caption can be asked for outside the hooks, so the name is read under a lock. It is shown as
  // configured, with its placeholders unexpanded.
  return FormatText(QStringLiteral("%s (%s)"), {GetObjectClassDescription(), ReadLocked(fFilename)});
}

void TBaseFileLogInterface::WriteLine(const QString& iLine, const QString& iFilename) {
  // The line end is joined on before encoding, so line and ending go out as one entry. With
  // fOverwrite set, the file holds just the latest line.
  WriteLogFileEntry(iFilename, EncodeLogText(iLine + kLineEnd, fUTF8Encoding), fOverwrite);
}

const TInstanceObjectClass& TFileLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TFileLogInterface, TBaseFileLogInterface>(
      QStringLiteral("TFileLogInterface"),
      {ClassIDAttribute(QStringLiteral("File")), ClassDescriptionAttribute(QStringLiteral("Log file")),
       PersistentFieldsAttribute({PersistentString(&TFileLogInterface::fStartFormat, "StartFormat"),
                                  PersistentString(&TFileLogInterface::fStopFormat, "StopFormat")})});
  return info;
}

TFileLogInterface::TFileLogInterface(const Ref<IInstanceData>& iInstance) : TBaseFileLogInterface(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

void TFileLogInterface::DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t, const QString& iUniqueID) {
  // An empty format means that starts are not logged, and the file is then not even opened.
  if (!fStartFormat.isEmpty()) WriteLogLine(iPlaylist, fStartFormat, 0, iUniqueID);
}

void TFileLogInterface::DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t, TTimeValue iDuration,
                                  const QString& iUniqueID) {
  if (!fStopFormat.isEmpty()) WriteLogLine(iPlaylist, fStopFormat, iDuration, iUniqueID);
}

void TFileLogInterface::WriteLogLine(const Ref<IPlaylist>& iPlaylist, const QString& iFormat,
                                     TTimeValue iDuration, const QString& iUniqueID) {
  // The clock is read once for both expansions. If the file name contains the date, a line written
  // around midnight can't carry one day while its file carries the other.
  const TDateTime now = Instance()->FakeNow();
  const TTemplateItemList items = TemplateItemListOf(iPlaylist);
  // Captures by reference, which is fine because the lambda is used only within this call.
  const auto expand = [&](const QString& iTemplate) {
    return ExpandLogTemplate(iTemplate, Instance(), items, iUniqueID, iDuration, now);
  };
  // The file name sees the same items and unique ID as the line, so different items can go to
  // different files.
  WriteLine(expand(iFormat), expand(fFilename));
}

const TInstanceObjectClass& TSystemLogFileLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSystemLogFileLogInterface, TBaseFileLogInterface>(
      QStringLiteral("TSystemLogFileLogInterface"),
      {ClassIDAttribute(QStringLiteral("SystemLogFile")),
       ClassDescriptionAttribute(QStringLiteral("System Log File")),
       PersistentFieldsAttribute(
           {PersistentEnumSetList(&TSystemLogFileLogInterface::fCategories, "Categories", "All")})});
  return info;
}

TSystemLogFileLogInterface::TSystemLogFileLogInterface(const Ref<IInstanceData>& iInstance)
    : TBaseFileLogInterface(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

void TSystemLogFileLogInterface::DoSystemLog(TLogCategory iCategory, const QString& iMessage) {
  // A second filter on top of the base class's tests; a category that isn't selected leaves the
  // file untouched.
  if (!fCategories.Contains(iCategory)) return;
  const TDateTime now = Instance()->FakeNow();
  // A system message belongs to no item, so the name is expanded with an empty item list, no
  // unique ID and a duration of 0. Only the time and the instance can give it varying parts.
  const QString filename = ExpandLogTemplate(fFilename, Instance(), {}, {}, 0, now);
  WriteLine(FormatSystemLogLineNamed(now, TranslatedCategoryCaption(iCategory), iMessage), filename);
}
