#pragma once

#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Lists/TSerializableList.h"

class IConfiguration;

// The standard attributes of the instance. Its items are always standard attributes, whatever
// class name a file gives them.
class TStandardAttributeList : public TSerializableList, public virtual IStandardAttributeList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TStandardAttributeList(const Ref<IInstanceData>& iInstance);

  Ref<IStandardAttribute> GetItem(int iIndex) override;
  Ref<IStrings> GetNames() override;
  Ref<IStandardAttribute> FindByName(const QString& iName) override;
  void Merge(const Ref<IStandardAttributeList>& iOtherList) override;

  // The instance's list at start-up: "StandardAttributes.xml" of the configuration folder when it
  // exists (a damaged file leaves what was read), else the older form in section "Attributes" of
  // category "gui", which is only read, never written.
  void LoadForInstance(const QString& iConfigFolder, IConfiguration& iConfig);

protected:
  std::vector<Ref<IFactoryClass>> GetItemClasses() override;
  QString GetClassNameFromXML(const Ref<ISXMLNode>& iItemNode) override;

private:
  void LoadOlderForm(IConfiguration& iConfig);
};
