/*
 * Turns the lines of text logs into library items. ImportLine does the work common to all formats:
 * it skips, matches, filters and adds. The base class of each format supplies the pattern and,
 * where needed, the rules for trimming and skipping. The concrete classes at the end of each chain
 * decide only whether the ID is looked up as internal or external, and they alone declare a class
 * ID and a file extension.
 */
#include "modules/PlaylistImportPro/IDLogPlaylistImporters.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/Translate.h"

#include <QRegularExpression>

namespace {

// The ID modes of CreateDatabaseItem.
constexpr int kInternalID = 0;
constexpr int kExternalID = 1;

// The static belongs to one instantiation, so each importer class gets its own information object.
// TBase must be the importer's direct base. The hour and block filter attributes are declared for
// every format because ImportLine does that filtering itself.
template <class TImporter, class TBase>
const TInstanceObjectClass& DeclareIDLog(const char* iClassName, const char* iClassID,
                                         const char* iDescription, const char* iExtension) {
  static const auto info = TInstanceObjectClass::Declare<TImporter, TBase>(
      QString::fromLatin1(iClassName), {ClassIDAttribute(QString::fromLatin1(iClassID)),
                                        ClassDescriptionAttribute(QString::fromUtf8(iDescription)),
                                        SupportsExtensionAttribute(QString::fromLatin1(iExtension)),
                                        SupportsHourFilterAttribute(), SupportsBlockFilterAttribute()});
  return info;
}

}  // namespace

const TInstanceObjectClass& TIDLogPlaylistImporter::ClassInfo() {
  // No class ID or extension is given, since this class is not a format of its own; the same goes
  // for the base class of each format below.
  static const auto info = TInstanceObjectClass::Declare<TIDLogPlaylistImporter, TLineBasedPlaylistImporter>(
      QStringLiteral("TIDLogPlaylistImporter"), {});
  return info;
}

void TIDLogPlaylistImporter::ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, int iHour,
                                        int iBlock, TFileImportTasks, const Ref<IProgressIndicator>&) {
  // Has to come before the match: a heading line does not fit the pattern and would be reported as
  // an invalid line.
  if (IsSkipped(iLine)) return;
  const QRegularExpressionMatch match = LinePattern().match(iLine);
  // Thrown before the filters are looked at, so an unreadable line is reported whichever hour or
  // block is wanted.
  if (!match.hasMatch()) throw EInvalidLine(Translate("Unable to parse line"));
  // -1 switches a filter off. With hour 14 and block -1, a line of 14:30 is added and one of 15:30
  // is dropped without an error; with block 30 as well, only lines of 14:30 remain.
  if (iHour != -1 && iHour != match.captured(1).toInt()) return;
  if (iBlock != -1 && iBlock != match.captured(2).toInt()) return;
  iPlaylist->Add(CreateItemForID(TrimsID() ? match.captured(3).trimmed() : match.captured(3)));
}

const TInstanceObjectClass& TBaseRadiohostCSCPlaylistImporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseRadiohostCSCPlaylistImporter, TIDLogPlaylistImporter>(
          QStringLiteral("TBaseRadiohostCSCPlaylistImporter"), {});
  return info;
}

const QRegularExpression& TBaseRadiohostCSCPlaylistImporter::LinePattern() {
  // "1430 001 ABC" gives hour 14, block 30 and the ID "ABC"; the number between them is required
  // but not used. The ID runs to the end of the line, and since this format does not trim,
  // trailing blanks stay part of it.
  static const QRegularExpression pattern(QStringLiteral("^(\\d\\d)(\\d\\d)\\s+\\d+\\s+(.*)$"));
  return pattern;
}

const TInstanceObjectClass& TBaseNaturalLogPlaylistImporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseNaturalLogPlaylistImporter, TIDLogPlaylistImporter>(
          QStringLiteral("TBaseNaturalLogPlaylistImporter"), {});
  return info;
}

const QRegularExpression& TBaseNaturalLogPlaylistImporter::LinePattern() {
  // The ID column must be 20 characters wide: a shorter rest of the line does not match, and
  // anything after it is ignored. The padding inside the column is removed by the trimming in
  // ImportLine. The seconds must be present but are not used.
  static const QRegularExpression pattern(QStringLiteral("^(\\d\\d):(\\d\\d):\\d\\d\\s(.{20})"));
  return pattern;
}

const TInstanceObjectClass& TBaseTLFPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseTLFPlaylistImporter, TIDLogPlaylistImporter>(
      QStringLiteral("TBaseTLFPlaylistImporter"), {});
  return info;
}

const QRegularExpression& TBaseTLFPlaylistImporter::LinePattern() {
  // Columns of 14:30:00, 03:25, a title, A, B and 4711 give hour 14, block 30 and the ID 4711. The
  // two columns before the ID must hold exactly one character each, while the part before them may
  // itself contain tabs. The ID ends at the first blank or tab.
  static const QRegularExpression pattern(
      QStringLiteral("^(\\d\\d):(\\d\\d):\\d\\d\\t\\d\\d:\\d\\d\\t.*\\t\\S\\t\\S\\t(\\S+)"));
  return pattern;
}

// The comparison is case-sensitive and looks only at the start of the line.
bool TBaseTLFPlaylistImporter::IsSkipped(const QString& iLine) {
  return iLine.startsWith(QLatin1String("Starttime"));
}

// Shares the extension "csc" with its external counterpart, so the class ID, not the extension,
// tells the two apart. The other formats come in the same kind of pair.
const TInstanceObjectClass& TRadiohostCSCInternalIDPlaylistImporter::ClassInfo() {
  return DeclareIDLog<TRadiohostCSCInternalIDPlaylistImporter, TBaseRadiohostCSCPlaylistImporter>(
      "TRadiohostCSCInternalIDPlaylistImporter", "RadiohostCSCInternalID", "Radiohost CSC (Internal ID)",
      "csc");
}

// The ID arrives untrimmed here, as the format's base class turns trimming off.
Ref<IPlaylistItem> TRadiohostCSCInternalIDPlaylistImporter::CreateItemForID(const QString& iID) {
  return CreateDatabaseItem(iID, kInternalID);
}

const TInstanceObjectClass& TRadiohostCSCExternalIDPlaylistImporter::ClassInfo() {
  return DeclareIDLog<TRadiohostCSCExternalIDPlaylistImporter, TBaseRadiohostCSCPlaylistImporter>(
      "TRadiohostCSCExternalIDPlaylistImporter", "RadiohostCSCExternalID", "Radiohost CSC (External ID)",
      "csc");
}

Ref<IPlaylistItem> TRadiohostCSCExternalIDPlaylistImporter::CreateItemForID(const QString& iID) {
  return CreateDatabaseItem(iID, kExternalID);
}

const TInstanceObjectClass& TNaturalLogInternalIDPlaylistImporter::ClassInfo() {
  return DeclareIDLog<TNaturalLogInternalIDPlaylistImporter, TBaseNaturalLogPlaylistImporter>(
      "TNaturalLogInternalIDPlaylistImporter", "NaturalLogInternalID",
      "Natural Log Generic Text [NL-Windows] (Internal ID)", "log");
}

// The ID arrives without the padding of its 20-character column.
Ref<IPlaylistItem> TNaturalLogInternalIDPlaylistImporter::CreateItemForID(const QString& iID) {
  return CreateDatabaseItem(iID, kInternalID);
}

const TInstanceObjectClass& TNaturalLogExternalIDPlaylistImporter::ClassInfo() {
  return DeclareIDLog<TNaturalLogExternalIDPlaylistImporter, TBaseNaturalLogPlaylistImporter>(
      "TNaturalLogExternalIDPlaylistImporter", "NaturalLogExternalID",
      "Natural Log Generic Text [NL-Windows] (External ID)", "log");
}

Ref<IPlaylistItem> TNaturalLogExternalIDPlaylistImporter::CreateItemForID(const QString& iID) {
  return CreateDatabaseItem(iID, kExternalID);
}

const TInstanceObjectClass& TTLFInternalIDPlaylistImporter::ClassInfo() {
  return DeclareIDLog<TTLFInternalIDPlaylistImporter, TBaseTLFPlaylistImporter>(
      "TTLFInternalIDPlaylistImporter", "TLFInternalID", "TLF (Internal ID)", "tlf");
}

Ref<IPlaylistItem> TTLFInternalIDPlaylistImporter::CreateItemForID(const QString& iID) {
  return CreateDatabaseItem(iID, kInternalID);
}

const TInstanceObjectClass& TTLFExternalIDPlaylistImporter::ClassInfo() {
  return DeclareIDLog<TTLFExternalIDPlaylistImporter, TBaseTLFPlaylistImporter>(
      "TTLFExternalIDPlaylistImporter", "TLFExternalID", "TLF (External ID)", "tlf");
}

// Differs from the internal class only in the mode passed on; line format, filters and skipping
// are inherited by both.
Ref<IPlaylistItem> TTLFExternalIDPlaylistImporter::CreateItemForID(const QString& iID) {
  return CreateDatabaseItem(iID, kExternalID);
}
