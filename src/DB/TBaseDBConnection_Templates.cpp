// Hour, music and transition templates loaded by their database IDs.
#include "DB/TBaseDBConnection.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "DB/EInvalidRequest.h"

#include "DB/TDBMusicTemplate.h"
#include "DB/TDBPlaylistGenerator.h"
#include "DB/TDBTemplate.h"
#include "DB/TDBTransitionTemplate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Playlist/IPlaylist.h"

#include <QRegularExpression>

// Each template is a new object filled from the answer; its ID is left to the caller.

namespace {

// The path of a template by its ID: only a database ID (digits) is appended, so that no text can
// name another route ("1/../../items") or carry a query.
QString TemplatePath(const char* iKind, const QString& iID) {
  static const QRegularExpression kDatabaseID(QStringLiteral("^[0-9]{1,10}$"));
  if (!kDatabaseID.match(iID).hasMatch()) throw EInvalidRequest(FormatText(Translate("Invalid ID: %s"), {iID}));
  return QStringLiteral("/templates/%1/items/%2").arg(QLatin1String(iKind), iID);
}

}  // namespace

Ref<IDBTemplate> TBaseDBConnection::LoadTemplate(const QString& iID) {
  const Ref<IDBTemplate> result = MakeRef<TDBTemplate>(Instance());
  result->Load(Request(QStringLiteral("GET"), TemplatePath("hour", iID)));
  return result;
}

Ref<IDBMusicTemplate> TBaseDBConnection::LoadMusicTemplate(const QString& iID) {
  const Ref<IDBMusicTemplate> result = MakeRef<TDBMusicTemplate>(Instance());
  result->Load(Request(QStringLiteral("GET"), TemplatePath("music", iID)));
  return result;
}

Ref<IDBTransitionTemplate> TBaseDBConnection::LoadTransitionTemplate(const QString& iID) {
  const Ref<IDBTransitionTemplate> result = MakeRef<TDBTransitionTemplate>(Instance());
  result->Load(Request(QStringLiteral("GET"), TemplatePath("transitions", iID)));
  return result;
}

Ref<IPlaylist> TBaseDBConnection::GeneratePlaylist(const QString& iTemplateID, const QString& iMusicTemplateID,
                                                   const QString& iTransitionTemplateID, TTimeValue iTargetDuration) {
  return GeneratePlaylistForSlot(iTemplateID, iMusicTemplateID, iTransitionTemplateID, iTargetDuration, 0);
}

Ref<IPlaylist> TBaseDBConnection::GeneratePlaylistForSlot(const QString& iTemplateID, const QString& iMusicTemplateID,
                                                          const QString& iTransitionTemplateID,
                                                          TTimeValue iTargetDuration, TDateTime iSlot) {
  // Last uses are those before the generated hour.
  TDBPlaylistGenerator generator(Instance(), this, iSlot, QString());
  Ref<IStrings> warnings;
  return generator.GenerateSinglePlaylist(iTemplateID, iMusicTemplateID, iTransitionTemplateID, iSlot, iTargetDuration,
                                          warnings);
}
