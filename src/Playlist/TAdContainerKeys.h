#pragma once

#include "Playlist/IAdContainers.h"
#include "Classes/Base/Translate.h"
#include "Classes/Serialization/PersistentFields.h"

// The keys of an advertising break added to a container class (TBase) under its interface
// (TInterface): stored as attributes "AdDatabase", "AdSlot", "AdBlock" and "RegionMapping" when set.
// A new break is titled "Advertising", of type Advertising and failsafe: a spot that does not open
// is logged and left out instead of failing the break.
template <class TBase, class TInterface>
class TAdContainerKeys : public TBase, public virtual TInterface {
public:
  explicit TAdContainerKeys(const Ref<IInstanceData>& iInstance) : TBase(iInstance) {
    this->SetTitle(Translate("Advertising"));
    this->SetItemType(pitAdvertising);
    this->SetOptions(this->GetOptions() + TPlaylistItemOptions{pioFailsafeContainerPlayback});
  }

  QString GetAdDatabase() override { return this->ReadLocked(fAdDatabase); }
  void SetAdDatabase(const QString& iValue) override { this->SetFieldDefault(fAdDatabase, iValue); }
  TDateTime GetAdSlot() override { return this->ReadLocked(fAdSlot); }
  void SetAdSlot(TDateTime iValue) override { this->SetFieldDefault(fAdSlot, iValue); }
  int GetAdBlock() override { return this->ReadLocked(fAdBlock); }
  void SetAdBlock(int iValue) override { this->SetFieldDefault(fAdBlock, iValue); }
  QString GetRegionMapping() override { return this->ReadLocked(fRegionMapping); }
  void SetRegionMapping(const QString& iValue) override { this->SetFieldDefault(fRegionMapping, iValue); }

protected:
  // The persistent fields of the keys, for the class's declaration.
  static TAttribute KeyFields() {
    using TSelf = TAdContainerKeys<TBase, TInterface>;
    return PersistentFieldsAttribute({
        PersistentString(&TSelf::fAdDatabase, QStringLiteral("AdDatabase")).AsXMLAttribute(),
        PersistentDateTime(&TSelf::fAdSlot, QStringLiteral("AdSlot")).AsXMLAttribute(),
        PersistentInteger(&TSelf::fAdBlock, QStringLiteral("AdBlock")).AsXMLAttribute(),
        PersistentString(&TSelf::fRegionMapping, QStringLiteral("RegionMapping")).AsXMLAttribute(),
    });
  }

  QString fAdDatabase;
  TDateTime fAdSlot = 0;
  std::int32_t fAdBlock = 0;
  QString fRegionMapping;
};
