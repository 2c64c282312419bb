/*
 * Turns an address into a playlist item and inserts it into a playback control. A concrete
 * action's DoExecute calls InsertURLItem, which picks the control and hands it a callback; the
 * callback reaches the stream or network file version of DoGetItem, and both take their address
 * from ExpandedURL. Play and insert variants differ only in the start flag they pass.
 */
#include "Actions/TURLActions.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/PlaybackInsertion.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// For concrete actions that add no persistent fields of their own. The names arrive as plain
// pointers, so QStringLiteral, which needs a literal, cannot be used here.
template <class T, class TParent>
TInstanceObjectClass DeclareURLAction(const char* iName, const char* iClassID, const char* iCategory,
                                      const char* iDescription) {
  return TInstanceObjectClass::Declare<T, TParent>(
      QString::fromLatin1(iName),
      {ClassIDAttribute(QString::fromLatin1(iClassID)), ClassCategoryAttribute(QString::fromLatin1(iCategory)),
       ClassDescriptionAttribute(QString::fromLatin1(iDescription))});
}

}  // namespace

const TInstanceObjectClass& TBaseURLAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseURLAction, TBaseAction>(
      QStringLiteral("TBaseURLAction"), {PersistentFieldsAttribute({
                                            PersistentString(&TBaseURLAction::fURL, QStringLiteral("URL")),
                                            PersistentString(&TBaseURLAction::fItemTitle, QStringLiteral("ItemTitle")),
                                        })});
  return info;
}

TBaseURLAction::TBaseURLAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  // Names its own ClassInfo, so this level applies the defaults of the fields declared here; a
  // derived class with further fields repeats the call in its own constructor.
  ApplyFieldDefaults(ClassInfo());
}

void TBaseURLAction::InsertURLItem(int iDefaultPlaylist, int iTimeOffset, bool iStart) {
  // The callback captures iTimeOffset by reference and is therefore valid only during this call.
  InsertItemIntoPlayback(*GetPlaybackControl(iDefaultPlaylist), [&] { return DoGetItem(iTimeOffset); }, iStart);
}

QString TBaseURLAction::ExpandedURL(int iTimeOffset) {
  // With a run offset of 10 and a TimeOffset of 5, 15 is passed on and the expansion arrives at
  // 20.
  return ExpandTemplate(fURL, iTimeOffset + GetTimeOffset(), false);
}

const TInstanceObjectClass& TBaseStreamAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseStreamAction, TBaseURLAction>(
      QStringLiteral("TBaseStreamAction"),
      {PersistentFieldsAttribute({PersistentTimeValue(&TBaseStreamAction::fDuration, QStringLiteral("Duration"))})});
  return info;
}

TBaseStreamAction::TBaseStreamAction(const Ref<IInstanceData>& iInstance) : TBaseURLAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TBaseStreamAction::GetCaption() {
  // One guard spans both fields, so the title test and the text shown belong to the same state. A
  // "Play stream" action titled "News" gives "Play stream (News)".
  TReadGuard guard(*this);
  return FormatText(QStringLiteral("%s (%s)"),
                    {GetObjectClassDescription(), fItemTitle.isEmpty() ? fURL : fItemTitle});
}

Ref<IPlaylistItem> TBaseStreamAction::DoGetItem(int iTimeOffset) {
  // Zero means endless, so the duration selects the item class and is set on the finite kind only.
  // The title is passed on as stored; only the address is expanded.
  const Ref<IStreamPlaylistItem> item = InterfaceCast<IStreamPlaylistItem>(
      CreatePlaylistItem(Instance(), fDuration != 0 ? QStringLiteral("Stream") : QStringLiteral("InfiniteStream")));
  if (fDuration != 0) item->SetDuration(fDuration);
  item->SetURL(ExpandedURL(iTimeOffset));
  item->SetTitle(fItemTitle);
  return item;
}

const TInstanceObjectClass& TPlayStreamAction::ClassInfo() {
  static const auto info =
      DeclareURLAction<TPlayStreamAction, TBaseStreamAction>("TPlayStreamAction", "PlayStream", "Stream", "Play stream");
  return info;
}

const TInstanceObjectClass& TInsertStreamAction::ClassInfo() {
  static const auto info = DeclareURLAction<TInsertStreamAction, TBaseStreamAction>(
      "TInsertStreamAction", "InsertStream", "Stream", "Insert stream");
  return info;
}

const TInstanceObjectClass& TBaseNetworkFileAction::ClassInfo() {
  // No fields are declared at this level, so the inherited constructor is enough; adding one would
  // call for a constructor that applies its defaults, as in TBaseStreamAction.
  static const auto info = TInstanceObjectClass::Declare<TBaseNetworkFileAction, TBaseURLAction>(
      QStringLiteral("TBaseNetworkFileAction"), {});
  return info;
}

Ref<IPlaylistItem> TBaseNetworkFileAction::DoGetItem(int iTimeOffset) {
  const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Instance());
  // The expanded address takes the place of a file name.
  item->SetFilename(ExpandedURL(iTimeOffset));
  item->SetTitle(fItemTitle);
  return Ref<IPlaylistItem>(item);
}

const TInstanceObjectClass& TPlayNetworkFileAction::ClassInfo() {
  static const auto info = DeclareURLAction<TPlayNetworkFileAction, TBaseNetworkFileAction>(
      "TPlayNetworkFileAction", "PlayNetworkFile", "File", "Play network file");
  return info;
}

const TInstanceObjectClass& TInsertNetworkFileAction::ClassInfo() {
  static const auto info = DeclareURLAction<TInsertNetworkFileAction, TBaseNetworkFileAction>(
      "TInsertNetworkFileAction", "InsertNetworkFile", "File", "Insert network file");
  return info;
}
