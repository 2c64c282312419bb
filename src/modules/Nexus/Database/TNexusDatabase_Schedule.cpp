// The server's hour plans as playlists, and the reports of what of them went on air.
#include "modules/Nexus/Database/TNexusDatabase.h"

#include "modules/Nexus/Database/NexusHistoryID.h"
#include "modules/Nexus/TNexusBackendSettings.h"

#include "Playlist/IAdContainers.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Playlist/TPlaylistImportManager.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Tools/TextTemplates.h"

#include <QFileInfo>

namespace {

Ref<IPlaylistItem> CreateDummy(const Ref<IInstanceData>& iInstance, const QString& iTitle) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(iInstance);
  item->SetTitle(iTitle);
  return item;
}

}  // namespace

// The second argument is ignored. Ad blocks are filled here, unlike in SyncHour, which loads the
// same hour with empty ad containers.
Ref<IPlaylist> TNexusDatabase::DoGetPlaylist(TDateTime iSlot, int) {
  return LoadSchedule(iSlot, true);
}

// Asks the server for one hour and turns each schedule element into exactly one item, in the
// server's order. A song, ad block or external file that cannot be loaded becomes a placeholder,
// whereas a failed request throws out of the method and gives no playlist.
Ref<IPlaylist> TNexusDatabase::LoadSchedule(TDateTime iHourStart, bool iFillAdBlocks) {
  TUpdateGuard guard(*this);
  const Ref<IPlaylist> result = CreatePlaylist(Instance());
  // One import manager serves all ad blocks of the hour, so it is made outside the loop.
  TPlaylistImportManager adImport(Instance(), Ref<IInterface>(static_cast<IDatabase*>(this)), GetAdImportSettings());
  TNexusBackend& backend = Backend();
  const TNexusRequest request = backend.PrepareRequest(QStringLiteral("getSchedule"), nstDefault);
  // Both bounds carry the same hour start, so the request names a single hour.
  request.Contents->AddChild(QStringLiteral("startTime"), DateTimeToISO(iHourStart, true));
  request.Contents->AddChild(QStringLiteral("endTime"), DateTimeToISO(iHourStart, true));
  AddAllFieldsToRequest(request);
  const TNexusReply reply = backend.PerformRequest(request, false);
  const Ref<ISXMLNodeList> elements = reply.Contents->SelectNodes(QStringLiteral("schedule/element"));
  for (int i = 0, count = elements->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> element = elements->GetItem(i);
    // The whole reply goes along with the element, because a song element holds only a songId and
    // the song's fields sit in the reply's separate songList.
    const Ref<IPlaylistItem> item = CreateScheduleItem(element, reply.Contents, iHourStart, adImport, iFillAdBlocks);
    // The stored reference joins station, hour start and the server's historyId. ReportPlayback
    // and the sync code later parse hour and ID back out of it, so an item without this attribute
    // is neither reported nor reconciled. Placeholders get it too and keep their place in the
    // plan.
    item->GetAttributes()->SetValue(
        kHistoryIDAttribute,
        FormatNexusHistoryID(fNexusStation, iHourStart, element->GetAttribute(QStringLiteral("historyId"))));
    result->Add(item);
  }
  return result;
}

// The element's class picks the item: "M" is a song, "L" with a configured prefix is an ad block
// or external content, and everything else becomes a dummy titled with the element's text. The ad
// prefix is tested first, so it wins when a note matches both.
Ref<IPlaylistItem> TNexusDatabase::CreateScheduleItem(const Ref<ISXMLNode>& iElement,
                                                      const Ref<ISXMLNode>& iContents, TDateTime iHourStart,
                                                      TPlaylistImportManager& iAdImport, bool iFillAdBlocks) {
  const QString elementClass = iElement->GetAttribute(QStringLiteral("class"));
  const QString text = iElement->GetNodeText();
  if (elementClass == QStringLiteral("M")) {
    const QString songID = iElement->GetAttribute(QStringLiteral("songId"));
    QString version;
    // The default version fills in when a version attribute is configured but this element leaves
    // it empty.
    if (!fVersionAttribute.isEmpty()) {
      version = iElement->GetAttribute(fVersionAttribute);
      if (version.isEmpty()) version = fDefaultVersion;
    }
    // A failing song costs only its own position: the error is logged and a dummy titled with the
    // message takes its place, so the rest of the hour still loads.
    try {
      const Ref<ISXMLNode> song =
          iContents->SelectNode(FormatText(QStringLiteral("songList/song[@songId='%s']"), {songID}));
      if (!song) throw Exception(FormatText(Translate("Invalid song ID: %s"), {songID}));
      return CreateItemFromSong(song, version, true);
    } catch (const Exception& error) {
      SystemLog(lcWarning, FormatText(Translate("Error loading song %s: %s"), {songID, error.Message()}));
      const Ref<IPlaylistItem> dummy = CreateDummy(Instance(), error.Message());
      dummy->SetArtist(Translate("Error"));
      return dummy;
    }
  }
  Ref<IPlaylistItem> item;
  // An empty prefix has to be excluded explicitly, since every text starts with the empty string
  // and each "L" element would then count as an ad block.
  if (elementClass == QStringLiteral("L") && !fAdvertisingLogNotePrefix.isEmpty() &&
      text.startsWith(fAdvertisingLogNotePrefix)) {
    bool isNumber = false;
    // The block number is whatever follows the prefix. With the prefix "AD", the text "AD2" gives
    // block 2, while "AD" alone or "ADx" is not a number and gives block 1.
    int block = text.mid(fAdvertisingLogNotePrefix.size()).toInt(&isNumber);
    if (!isNumber) block = 1;
    const Ref<IAdContainerPlaylistItem> container =
        InterfaceCast<IAdContainerPlaylistItem>(CreateAdContainerPlaylistItem(Instance()));
    // Database, slot and block are set even when the container stays empty, because SyncHour reads
    // the block number back to fill the container just before inserting it.
    container->SetAdDatabase(GetUniqueID());
    container->SetAdSlot(iHourStart);
    container->SetAdBlock(block);
    if (iFillAdBlocks) container->GetPlaylist()->Assign(ImportAdBlock(block, iAdImport, iHourStart));
    container->SetTitle(text);
    item = container;
  } else if (elementClass == QStringLiteral("L") && !fExternalContentLogNotePrefix.isEmpty() &&
             text.startsWith(fExternalContentLogNotePrefix)) {
    // Returns before the class attribute is set below, as the song branch does. Only ad containers
    // and dummies get their class from this method.
    return GetExternalContentItem(text.mid(fExternalContentLogNotePrefix.size()));
  } else {
    item = CreateDummy(Instance(), text);
  }
  item->GetAttributes()->SetValue(kClassAttribute, elementClass);
  return item;
}

// Does not pass on an import's Exception: the caller then gets a playlist holding one error item,
// so the ad container shows what went wrong and the other elements still load.
Ref<IPlaylist> TNexusDatabase::ImportAdBlock(int iBlock, TPlaylistImportManager& iManager, TDateTime iHourStart) {
  const Ref<IPlaylist> result = CreatePlaylist(Instance());
  try {
    result->Assign(iManager.GetPlaylist(iHourStart, iBlock, 0));
  } catch (const Exception& error) {
    const Ref<IPlaylistItem> errorItem = TErrorPlaylistItem::CreateWithMessage(Instance(), error.Message());
    errorItem->SetComment(error.Message());
    // Drops whatever a partly completed Assign may have left, so that the error item stands alone.
    result->Clear();
    result->Add(errorItem);
    SaveExceptionBugReport(Instance(), error);
  }
  return result;
}

// Expands the file name as a text template, then serves the item from a cache keyed by the
// expanded name. A template that yields a new name each hour therefore loads a new file each hour,
// while a constant name is loaded once until the cache is cleared.
Ref<IPlaylistItem> TNexusDatabase::GetExternalContentItem(const QString& iFilename) {
  TTemplateInputs inputs;
  inputs.Value = Instance()->FakeNow();
  const QString name = ExpandTextTemplate(iFilename, Instance(), {}, inputs);
  Ref<IPlaylistItem> item = fExternalContentCache.value(name);
  if (!item) {
    try {
      const QString path = fExternalContentDirectory + u'/' + name;
      // A playlist file stands for its first item only; further entries are ignored, and an empty
      // playlist is an error.
      if (Instance()->GetFactory()->IsPlaylistFile(path)) {
        const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
        playlist->LoadFromFile(path);
        if (playlist->GetCount() == 0) throw Exception(FormatText(Translate("Playlist is empty: %s"), {path}));
        item = playlist->GetItem(0);
      } else {
        if (!QFileInfo::exists(path)) throw Exception(FormatText(Translate("File not found: %s"), {path}));
        item = CreatePlaylistItemFromFile(Instance(), path, TFileImportTasks::FromBits(kAllImportTasks));
      }
      // Names made from the date and hour would let a long connection collect items without end.
      if (fExternalContentCache.size() >= kMaxExternalContentCache) fExternalContentCache.clear();
      // Only successful loads get here. Error items are not cached, so a file that was missing is
      // looked for again at the next request.
      fExternalContentCache.insert(name, item);
    } catch (const Exception& error) {
      const Ref<IPlaylistItem> errorItem = TErrorPlaylistItem::CreateWithMessage(Instance(), error.Message());
      errorItem->SetComment(name);
      return errorItem;
    }
  }
  // Callers get a clone, so setting the history ID or adding the item to a list leaves the cached
  // one untouched.
  return InterfaceCast<IPlaylistItem>(item->Clone());
}

void TNexusDatabase::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseAutoLockingDatabase::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kItemStartMessage)
    ReportPlayback(iMessage, true);
  else if (type == kItemStopMessage)
    ReportPlayback(iMessage, false);
}

// Reports go out only while the database is connected, its options contain noReconciliation and
// the instance is on air.
void TNexusDatabase::ReportPlayback(const Ref<IBaseMessage>& iMessage, bool iStart) {
  if (GetState() != dsConnected || !GetOptions().Contains(noReconciliation) || !Instance()->GetOnAir()) return;
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iMessage->GetData(0).value<Ref<IBasePlaylistItem>>());
  if (!item) return;
  TDateTime hourStart = 0;
  QString historyID;
  // Items without a readable history ID did not come from the server's plan and are skipped
  // silently. The parsed hour is not needed here.
  if (!ParseHistoryID(item->GetAttributes()->GetValue(kHistoryIDAttribute), hourStart, historyID)) return;
  try {
    TUpdateGuard guard(*this);
    TNexusBackend& backend = Backend();
    const TNexusRequest request = backend.PrepareRequest(QStringLiteral("reconcileElements"), nstDefault);
    const Ref<ISXMLNode> element =
        request.Contents->AddChild(QStringLiteral("elements"))->AddChild(QStringLiteral("element"));
    const QString airTime = DateTimeToISO(Instance()->FakeNow(), true);
    if (iStart) {
      element->SetAttribute(QStringLiteral("mode"), QStringLiteral("playStart"));
      element->SetAttribute(QStringLiteral("airTime"), airTime);
      element->SetAttribute(QStringLiteral("historyId"), historyID);
    } else {
      element->SetAttribute(QStringLiteral("mode"), QStringLiteral("playEnd"));
      element->SetAttribute(QStringLiteral("historyId"), historyID);
      element->SetAttribute(QStringLiteral("airTime"), airTime);
      // Only the end report carries a runtime, taken from the message's data at index 4.
      element->SetAttribute(QStringLiteral("runtime"),
                            FormatDuration(QStringLiteral("nn:ss"), false, iMessage->GetData(4).toDouble()));
    }
    backend.PerformRequest(request, true);
  } catch (const Exception& error) {
    // A failed report is logged and dropped, so that it does not disturb the handling of the
    // playback message.
    SystemLog(lcError, FormatText(Translate("Error writing log entry into database %s: %s"),
                                  {GetCaption(), error.Message()}));
    SaveExceptionBugReport(Instance(), error);
  }
}
