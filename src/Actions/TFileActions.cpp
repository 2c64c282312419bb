/*
 * Implements the actions that bring a single audio file into playback. The base stores the file
 * name, the middle class turns it into a playlist item and inserts it, and the two registered
 * actions differ only in whether the item is started. Template codes in the name are expanded at
 * the time of the run.
 */
#include "Actions/TFileActions.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/PlaybackInsertion.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/FileFilters.h"

const TInstanceObjectClass& TBaseFileAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseFileAction, TBaseAction>(
      QStringLiteral("TBaseFileAction"),
      {PersistentFieldsAttribute({PersistentString(&TBaseFileAction::fFilename, QStringLiteral("Filename"))})});
  return info;
}

// The classes derived here inherit this constructor; they declare no persistent fields of their
// own, so no further defaults need applying.
TBaseFileAction::TBaseFileAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// The name appears as stored, before template expansion.
QString TBaseFileAction::GetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {GetObjectClassDescription(), GetFilename()});
}

// Description and pattern are separated by a bar; only the description is translated.
QString TBaseFileAction::GetFilter() { return Translate("All files") + QStringLiteral("|*.*"); }

const TInstanceObjectClass& TFileAction::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TFileAction, TBaseFileAction>(QStringLiteral("TFileAction"), {});
  return info;
}

// The extensions are asked from the factory on each call, so the filter follows what is registered
// at that moment.
QString TFileAction::GetFilter() {
  const Ref<IStrings> extensions = Instance()->GetFactory()->GetAudioFileExtensions();
  QStringList list;
  for (int i = 0, count = extensions->GetCount(); i < count; ++i) list.append(extensions->GetItem(i));
  return GetAudioFileFilter(list);
}

void TFileAction::InsertFile(int iDefaultPlaylist, int iTimeOffset, bool iStart) {
  const Ref<IPlaybackControl> control = GetPlaybackControl(iDefaultPlaylist);
  // The item is passed as a function, leaving InsertItemIntoPlayback to decide when it is made.
  // The function captures by reference, so it must not be kept beyond this call.
  InsertItemIntoPlayback(
      *control,
      [&] {
        return CreatePlaylistItemFromFile(Instance(), ExpandTemplate(fFilename, iTimeOffset, false),
                                          TFileImportTasks::AllValues());
      },
      iStart);
}

const TInstanceObjectClass& TPlayFileAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlayFileAction, TFileAction>(
      QStringLiteral("TPlayFileAction"),
      {ClassIDAttribute(QStringLiteral("PlayFile")), ClassCategoryAttribute(QStringLiteral("File")),
       ClassDescriptionAttribute(QStringLiteral("Play file"))});
  return info;
}

const TInstanceObjectClass& TInsertFileAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TInsertFileAction, TFileAction>(
      QStringLiteral("TInsertFileAction"),
      {ClassIDAttribute(QStringLiteral("InsertFile")), ClassCategoryAttribute(QStringLiteral("File")),
       ClassDescriptionAttribute(QStringLiteral("Insert file"))});
  return info;
}
