#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Tools/ITemplateItem.h"

class IPlaylistItem;

// A playlist item as text templates read it: the tools that expand templates lie below the
// playlist layer, so the layer hands its items in through this view. Reads the item live.
class TPlaylistTemplateItem : public TInterfacedObject, public virtual ITemplateItem {
public:
  explicit TPlaylistTemplateItem(Ref<IPlaylistItem> iItem);
  // None for no item.
  static Ref<ITemplateItem> Of(const Ref<IPlaylistItem>& iItem);

  QString GetArtist() override;
  QString GetTitle() override;
  QString GetComment() override;
  std::int64_t GetDatabaseID() override;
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
};
