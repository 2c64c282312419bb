#include "Playlist/TPlaylistTemplateItem.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IInlineData.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"

TPlaylistTemplateItem::TPlaylistTemplateItem(Ref<IPlaylistItem> iItem) : fItem(std::move(iItem)) {}

Ref<ITemplateItem> TPlaylistTemplateItem::Of(const Ref<IPlaylistItem>& iItem) {
  if (!iItem) return nullptr;
  return MakeRef<TPlaylistTemplateItem>(iItem);
}

QString TPlaylistTemplateItem::GetArtist() {
  return fItem->GetArtist();
}
QString TPlaylistTemplateItem::GetTitle() {
  return fItem->GetTitle();
}
QString TPlaylistTemplateItem::GetComment() {
  return fItem->GetComment();
}
std::int64_t TPlaylistTemplateItem::GetDatabaseID() {
  return fItem->GetDatabaseID().toLongLong();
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

QByteArray TPlaylistTemplateItem::GetIconData() {
  const Ref<IInlineData> icon = fItem->GetIconData();
  return icon && icon->HasData() ? icon->AsString() : QByteArray();
}

QString TPlaylistTemplateItem::GetAttribute(const QString& iName) {
  return fItem->GetAttributes()->GetValue(iName);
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

TTimeValue TPlaylistTemplateItem::GetCuePosition(const QString& iCueKey) {
  TCuePositionType type{};
  if (!fItem->IsCueable() || !TEnum<TCuePositionType>::TryFromKey(iCueKey, type)) return 0;
  return fItem->GetCuePosition(type);
}

bool TPlaylistTemplateItem::IsFileItem() {
  return fItem->IsFile();
}

QString TPlaylistTemplateItem::GetFileName() {
  return fItem->IsFile() ? fItem->AsFile()->GetFilename() : QString();
}

QString TPlaylistTemplateItem::GetFileTagData(const QString& iTag) {
  return fItem->IsFile() ? fItem->AsFile()->GetFileTagData(iTag) : QString();
}
