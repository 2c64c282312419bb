/*
 * Implements the actions that replace, extend or shuffle the playlist of a playback control. Those
 * that read a file share LoadPlaylistFile, which picks an importer and loads either the whole file
 * or a single hour; the result is then assigned, inserted or appended. The file is loaded before
 * the playlist is changed, so a load that throws leaves the playlist as it was. Starting playback
 * needs to know whether it was running before the change, so that is asked first.
 */
#include "Actions/TPlaylistActions.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/PlaybackInsertion.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistStorage.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/PlaylistImporters.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// Builds the class description shared by the actions below: base TBasePlaylistAction, category
// "Playlist", and no persistent fields beyond the inherited ones. Each ClassInfo keeps the
// returned value in a static, so this runs once per class.
template <class T>
TInstanceObjectClass DeclarePlaylistAction(const char* iName, const char* iClassID, const char* iDescription) {
  return TInstanceObjectClass::Declare<T, TBasePlaylistAction>(
      QString::fromLatin1(iName),
      {ClassIDAttribute(QString::fromLatin1(iClassID)), ClassCategoryAttribute(QStringLiteral("Playlist")),
       ClassDescriptionAttribute(QString::fromLatin1(iDescription))});
}

}  // namespace

void InsertPlaylistIntoPlayback(IPlaybackControl& iControl, const Ref<IPlaylist>& iPlaylist, bool iStart) {
  // Held to the end, so that the insert position, the insertion and the start refer to the same
  // state of the playback.
  TUpdateGuard guard(iControl);
  // Asked before the insertion, because StartPlayback needs the earlier state. Without iStart the
  // answer is not needed and the control is not asked.
  const bool wasPlaying = iStart && iControl.IsPlaying();
  PlaylistOf(iControl)->InsertList(InsertPosition(iControl), iPlaylist, true);
  if (iStart) StartPlayback(iControl, wasPlaying);
}

const TInstanceObjectClass& TBasePlaylistAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBasePlaylistAction, TBaseFileAction>(
      QStringLiteral("TBasePlaylistAction"),
      {PersistentFieldsAttribute({
          PersistentString(&TBasePlaylistAction::fFileFormat, QStringLiteral("FileFormat")),
          PersistentEnumSetList(&TBasePlaylistAction::fFileImportTasks, QStringLiteral("FileImportTasks"),
                                QStringLiteral("All")),
          PersistentEnumSet(&TBasePlaylistAction::fPlaylistOptions, QStringLiteral("PlaylistOptions"),
                            QStringLiteral("Option")),
      })});
  return info;
}

// The actions' own fields all sit in this class and its bases, so the defaults are complete after
// this constructor.
TBasePlaylistAction::TBasePlaylistAction(const Ref<IInstanceData>& iInstance) : TBaseFileAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TBasePlaylistAction::GetFilter() { return GetPlaylistOpenFilter(Instance()); }

// Returns a new playlist and leaves the playback untouched; what happens with it is up to the
// calling action. The run's time offset enters only through the expansion of the file name.
Ref<IPlaylist> TBasePlaylistAction::LoadPlaylistFile(int iTimeOffset) {
  const QString filename = ExpandTemplate(GetFilename(), iTimeOffset, false);
  const QString fileFormat = GetFileFormat();
  // An empty file format lets the importer be chosen for the file; otherwise the format is taken
  // as the importer's class ID.
  const Ref<IPlaylistImporter> importer = InterfaceCast<IPlaylistImporter>(
      fileFormat.isEmpty() ? CreatePlaylistImporterForFile(Instance(), filename)
                           : Instance()->GetFactory()->CreateObjectByClassID(IPlaylistImporter::IID, fileFormat));
  if (!GetPlaylistOptions().Contains(paoCurrentHourOnly))
    return importer->LoadPlaylist(filename, {}, GetFileImportTasks(), {});
  // Only the action's own offset counts here, not the run's.
  const int hour = DecodeDateTime(Instance()->FakeNow() + GetTimeOffset() * kOneSecond).Hour;
  // Only the hour is passed on, not the date. At 13:59:30 with an action offset of 60 seconds the
  // time is 14:00:30 and hour 14 is loaded; at 23:59:30 the same offset gives hour 0.
  return importer->LoadPlaylistHour(filename, hour, smAutomatic, {}, {}, GetFileImportTasks(), {});
}

const TInstanceObjectClass& TLoadPlaylistAction::ClassInfo() {
  static const auto info =
      DeclarePlaylistAction<TLoadPlaylistAction>("TLoadPlaylistAction", "LoadPlaylist", "Load playlist");
  return info;
}

// Replaces the content of the playlist and does not start playback itself.
void TLoadPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<IPlaylist> playlist = LoadPlaylistFile(iTimeOffset);
  PlaylistOf(*GetPlaybackControl(iDefaultPlaylist))->Assign(playlist);
}

const TInstanceObjectClass& TLoadAndPlayPlaylistAction::ClassInfo() {
  static const auto info = DeclarePlaylistAction<TLoadAndPlayPlaylistAction>(
      "TLoadAndPlayPlaylistAction", "LoadAndPlayPlaylist", "Load and play playlist");
  return info;
}

void TLoadAndPlayPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<IPlaybackControl> control = GetPlaybackControl(iDefaultPlaylist);
  // Taken before Assign replaces the list, so StartPlayback is told the state from before the
  // change.
  const bool wasPlaying = control->IsPlaying();
  const Ref<IPlaylist> playlist = LoadPlaylistFile(iTimeOffset);
  PlaylistOf(*control)->Assign(playlist);
  StartPlayback(*control, wasPlaying);
}

const TInstanceObjectClass& TInsertPlaylistAction::ClassInfo() {
  static const auto info =
      DeclarePlaylistAction<TInsertPlaylistAction>("TInsertPlaylistAction", "InsertPlaylist", "Insert playlist");
  return info;
}

// The file is read before InsertPlaylistIntoPlayback takes its guard, so a slow load does not hold
// up the playback control.
void TInsertPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<IPlaylist> playlist = LoadPlaylistFile(iTimeOffset);
  InsertPlaylistIntoPlayback(*GetPlaybackControl(iDefaultPlaylist), playlist, false);
}

const TInstanceObjectClass& TInsertAndPlayPlaylistAction::ClassInfo() {
  static const auto info = DeclarePlaylistAction<TInsertAndPlayPlaylistAction>(
      "TInsertAndPlayPlaylistAction", "InsertAndPlayPlaylist", "Insert and play playlist");
  return info;
}

// Same order as for the plain insertion: load first, then insert and start under one guard.
void TInsertAndPlayPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<IPlaylist> playlist = LoadPlaylistFile(iTimeOffset);
  InsertPlaylistIntoPlayback(*GetPlaybackControl(iDefaultPlaylist), playlist, true);
}

const TInstanceObjectClass& TAppendPlaylistAction::ClassInfo() {
  static const auto info =
      DeclarePlaylistAction<TAppendPlaylistAction>("TAppendPlaylistAction", "AppendPlaylist", "Append playlist");
  return info;
}

// Goes straight to the playlist, since appending needs neither the insert position nor the
// playback state.
void TAppendPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<IPlaylist> playlist = LoadPlaylistFile(iTimeOffset);
  PlaylistOf(*GetPlaybackControl(iDefaultPlaylist))->Append(playlist, true);
}

const TInstanceObjectClass& TShufflePlaylistAction::ClassInfo() {
  static const auto info =
      DeclarePlaylistAction<TShufflePlaylistAction>("TShufflePlaylistAction", "ShufflePlaylist", "Shuffle playlist");
  return info;
}

// Uses no file, although it inherits the file fields; the time offset is ignored too.
void TShufflePlaylistAction::DoExecute(int iDefaultPlaylist, int) {
  const Ref<IPlaybackControl> control = GetPlaybackControl(iDefaultPlaylist);
  // Keeps the next index valid between asking for it and shuffling from it.
  TUpdateGuard guard(*control);
  // A negative index means there is no next item, and the playlist stays as it is. With a next
  // index of 3, the shuffle is asked to begin at item 3.
  if (const int next = control->GetNextIndex(); next >= 0) PlaylistOf(*control)->ShuffleFrom(next);
}
