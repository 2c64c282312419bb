// Hour, music and transition templates loaded by their database IDs.
#include "DB/TBaseDBConnection.h"

#include "DB/TDBMusicTemplate.h"
#include "DB/TDBPlaylistGenerator.h"
#include "DB/TDBTemplate.h"
#include "DB/TDBTransitionTemplate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Playlist/IPlaylist.h"

// Each template is a new object filled from the answer; its ID is left to the caller.

Ref<IDBTemplate> TBaseDBConnection::LoadTemplate(const QString& iID) {
  const Ref<IDBTemplate> result = MakeRef<TDBTemplate>(Instance());
  result->Load(Request(QStringLiteral("GET"), QStringLiteral("/templates/hour/items/") + iID));
  return result;
}

Ref<IDBMusicTemplate> TBaseDBConnection::LoadMusicTemplate(const QString& iID) {
  const Ref<IDBMusicTemplate> result = MakeRef<TDBMusicTemplate>(Instance());
  result->Load(Request(QStringLiteral("GET"), QStringLiteral("/templates/music/items/") + iID));
  return result;
}

Ref<IDBTransitionTemplate> TBaseDBConnection::LoadTransitionTemplate(const QString& iID) {
  const Ref<IDBTransitionTemplate> result = MakeRef<TDBTransitionTemplate>(Instance());
  result->Load(Request(QStringLiteral("GET"), QStringLiteral("/templates/transitions/items/") + iID));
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
