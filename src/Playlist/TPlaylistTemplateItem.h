#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Tools/ITemplateItem.h"

class IPlaylist;
class IPlaylistItem;

// A playlist item as the text templates read it (the templates lie below the playlist layer). Every
// value is read from the item when the template asks for it, under the item's own read lock; the
// adapter keeps a reference to the item.
class TPlaylistTemplateItem : public TInterfacedObject, public ITemplateItem {
public:
  // With iWithFileTags off, code "i" gives empty text: a file item's names are expanded before its
  // file can be opened, and reading its tags would need the expanded name.
  TPlaylistTemplateItem(Ref<IPlaylistItem> iItem, bool iWithFileTags);

  QString GetArtist() override;
  QString GetTitle() override;
  QString GetComment() override;
  QString GetDatabaseID() override;
  QString GetExternalID() override;
  QString GetEndType() override;
  QString GetItemTypeKey() override;
  QString GetItemTypeCaption() override;
  QString GetIconFileName() override;
  QByteArray GetIconData() override;
  QString GetAttribute(const QString& iName) override;
  TTimeValue GetDuration() override;
  TTimeValue GetEffectiveDuration() override;
  bool IsPlayable() override;
  bool IsCueable() override;
  TTimeValue GetCuePosition(const QString& iCueKey) override;
  bool IsFileItem() override;
  QString GetFileName() override;
  QString GetFileTagData(const QString& iTag) override;

private:
  const Ref<IPlaylistItem> fItem;
  const bool fWithFileTags;
};

// The item for the templates; none for none.
Ref<ITemplateItem> TemplateItemOf(const Ref<IPlaylistItem>& iItem, bool iWithFileTags = true);
// The entries of a list of upcoming items (BuildUpcomingItemsPlaylist) for ExpandItemTextTemplate:
// each item with the expected start time (sttExpected) of its entry. None gives an empty list.
TTemplateItemList TemplateItemListOf(const Ref<IPlaylist>& iItems);
