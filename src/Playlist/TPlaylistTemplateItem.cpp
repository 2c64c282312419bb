/*
 * Lets text templates read playlist items through a neutral interface: the getters forward to the
 * wrapped item, turning its enums into text and its optional parts into plain values. Where an
 * item lacks icon data, attributes or a file, the getter gives an empty value, so a template can
 * ask without testing first. The two functions at the end do the wrapping, the list version
 * building on the single one.
 */
#include "Playlist/TPlaylistTemplateItem.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IInlineData.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Objects/TReadGuard.h"

TPlaylistTemplateItem::TPlaylistTemplateItem(Ref<IPlaylistItem> iItem, bool iWithFileTags)
    : fItem(std::move(iItem)), fWithFileTags(iWithFileTags) {}

QString TPlaylistTemplateItem::GetArtist() {
  return fItem->GetArtist();
}

QString TPlaylistTemplateItem::GetTitle() {
  return fItem->GetTitle();
}

QString TPlaylistTemplateItem::GetComment() {
  return fItem->GetComment();
}

QString TPlaylistTemplateItem::GetDatabaseID() {
  return fItem->GetDatabaseID();
}

QString TPlaylistTemplateItem::GetExternalID() {
  return fItem->GetExternalID();
}

QString TPlaylistTemplateItem::GetEndType() {
  return fItem->GetEndType();
}

QString TPlaylistTemplateItem::GetItemTypeKey() {
  return TEnum<TPlaylistItemType>::ToKey(fItem->GetItemType());
}

QString TPlaylistTemplateItem::GetItemTypeCaption() {
  return TEnum<TPlaylistItemType>::ToCaption(fItem->GetItemType());
}

QString TPlaylistTemplateItem::GetIconFileName() {
  return fItem->GetIconFilename();
}

// Empty both when the item has no data object and when that object holds nothing.
QByteArray TPlaylistTemplateItem::GetIconData() {
  const Ref<IInlineData> data = fItem->GetIconData();
  return data && data->HasData() ? data->AsString() : QByteArray();
}

QString TPlaylistTemplateItem::GetAttribute(const QString& iName) {
  const Ref<IStrings> attributes = fItem->GetAttributes();
  return attributes ? attributes->GetValue(iName) : QString();
}

TTimeValue TPlaylistTemplateItem::GetDuration() {
  return fItem->GetDuration();
}

TTimeValue TPlaylistTemplateItem::GetEffectiveDuration() {
  return fItem->GetEffectivePlaybackDuration();
}

bool TPlaylistTemplateItem::IsPlayable() {
  return fItem->IsPlayable();
}

bool TPlaylistTemplateItem::IsCueable() {
  return fItem->IsCueable();
}

// A result of 0 is ambiguous: a real position at 0, an item that cannot be cued, or an unknown
// key. The initial ptCueIn is no fallback, since a failed lookup returns first.
TTimeValue TPlaylistTemplateItem::GetCuePosition(const QString& iCueKey) {
  TCuePositionType type = ptCueIn;
  if (!fItem->IsCueable() || !TEnum<TCuePositionType>::TryFromKey(iCueKey, type)) return 0;
  return fItem->GetCuePosition(type);
}

bool TPlaylistTemplateItem::IsFileItem() {
  return Supports<IFilePlaylistItem>(fItem) != nullptr;
}

QString TPlaylistTemplateItem::GetFileName() {
  const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(fItem);
  return file ? file->GetFilename() : QString();
}

QString TPlaylistTemplateItem::GetFileTagData(const QString& iTag) {
  const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(fItem);
  // With tags off, the file item is not even asked.
  return file && fWithFileTags ? file->GetFileTagData(iTag) : QString();
}

Ref<ITemplateItem> TemplateItemOf(const Ref<IPlaylistItem>& iItem, bool iWithFileTags) {
  // The getters dereference the item unchecked, so a null one must not be wrapped.
  if (!iItem) return {};
  return MakeRef<TPlaylistTemplateItem>(iItem, iWithFileTags);
}

TTemplateItemList TemplateItemListOf(const Ref<IPlaylist>& iItems) {
  TTemplateItemList result;
  if (!iItems) return result;
  // Held across the count and the loop, so that indices stay valid and each item is paired with
  // its own entry's metadata.
  TReadGuard guard(*iItems);
  const int count = iItems->GetCount();
  result.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    result.push_back({TemplateItemOf(iItems->GetItem(i)), iItems->GetMetadata(i)->GetStartTime(sttExpected)});
  return result;
}
