#include "DB/SQL/DBSchemaConversions.h"

#include "DB/TBaseRandomDBTemplateItem.h"
#include "DB/TDBTemplate.h"
#include "Classes/Objects/TUpdateGuard.h"

// Before version 17 every position of an hour template picked one random item from a folder, so
// each old entry becomes a "Random" position with the entry's folder, type and attribute filter.
QString OldHourTemplateToXML(const Ref<IInstanceData>& iInstance, const TOldHourTemplate& iTemplate) {
  const Ref<TDBTemplate> hourTemplate = MakeRef<TDBTemplate>(iInstance);
  {
    TUpdateGuard update(*hourTemplate);
    hourTemplate->SetID(QString::number(iTemplate.ID));
    hourTemplate->SetName(iTemplate.Name);
    hourTemplate->SetDescription(iTemplate.Description);
    for (const TOldHourTemplateEntry& entry : iTemplate.Entries) {
      const Ref<TRandomDBTemplateItem> item = MakeRef<TRandomDBTemplateItem>(iInstance);
      item->SetFolder(entry.Folder);
      TPlaylistItemType itemType = pitUnknown;
      item->SetItemType(TEnum<TPlaylistItemType>::TryFromKey(entry.ItemType, itemType) ? itemType : pitUnknown);
      for (const auto& [name, value] : entry.Attributes) item->GetAttributes()->SetValue(name, value);
      hourTemplate->Add(item);
    }
  }
  return hourTemplate->GetXML();
}
