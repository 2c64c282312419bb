#pragma once

#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Lists/TSerializableList.h"

inline constexpr std::string_view kSectionPrefixAttribute = "SectionPrefix";
// The section prefix of a list class, instead of the one derived from its element name. Searched
// from the class towards the root; the declaration nearest the root wins.
inline TAttribute SectionPrefixAttribute(const QString& iPrefix) {
  return {kSectionPrefixAttribute, iPrefix, {}};
}

// A list of configured objects. An active-capable list gives its members its own active state
// when they join and switches them off before they leave; a passive list (copies for editing)
// never switches its members. Members are created by the classes registered for the list's item
// GUID, chosen by the "Type" key of their settings.
class TConfigObjectList : public TSerializableList, public virtual IConfigObjectList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // An active-capable list owning its members.
  explicit TConfigObjectList(const Ref<IInstanceData>& iInstance);
  TConfigObjectList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects);
  // Switches the members off while they can still run their own hooks.
  ~TConfigObjectList() override;

  // A passive list of the same class.
  Ref<IBaseList> CreateEmpty() override;

  bool GetActive() override;
  void SetActive(bool iValue) override;
  Ref<IConfigValuesList> GetConfig() override;
  void SetConfig(const Ref<IConfigValuesList>& iConfig) override;
  QString GetSectionPrefix() override;

  Ref<IConfigObject> GetItem(int iIndex);
  bool IsPassive() const { return fPassive; }

protected:
  void MakePassive() { fPassive = true; }
  void ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemDeleting(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                    bool iClearing) override;

private:
  // The member of one set of settings; raises with the reason it cannot be made.
  Ref<IConfigObject> CreateMember(const std::vector<Ref<IFactoryClass>>& iClasses,
                                  const Ref<IConfigValues>& iConfig);

  bool fPassive = false;
  bool fActive = false;
};
