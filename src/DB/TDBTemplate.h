#pragma once

#include "DB/IDBTemplate.h"
#include "Classes/Lists/TSerializableList.h"

// An hour template (see IDBTemplate), the element "DBTemplate" with "Name", "Description",
// "PostprocessingScript" and "Options" ("All" or "-", always written) and one "DBTemplateItem" per
// position, created through the factory among the kinds registered under IDBTemplateItem (class IDs
// of older versions are read as today's; an unregistered one raises "Unknown class: %s"). In JSON
// the positions are the array "Items". Owns no position; the metadata share the template's lock.
//
// The timing pass runs in the outermost update of the template that ends with a change (its own
// fields, the list, a position's change message, Invalidate), under the template's lock and, for
// each read of a position, that position's lock inside it.
class TDBTemplate : public TSerializableList, public virtual IDBTemplate {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBTemplate(const Ref<IInstanceData>& iInstance);

  QString GetID() override { return ReadLocked(fID); }
  void SetID(const QString& iValue) override { SetFieldDefault(fID, iValue); }
  QString GetName() override { return ReadLocked(fName); }
  void SetName(const QString& iValue) override { SetFieldDefault(fName, iValue); }
  QString GetDescription() override { return ReadLocked(fDescription); }
  void SetDescription(const QString& iValue) override { SetFieldDefault(fDescription, iValue); }
  QString GetPostprocessingScript() override { return ReadLocked(fPostprocessingScript); }
  void SetPostprocessingScript(const QString& iValue) override { SetFieldDefault(fPostprocessingScript, iValue); }
  TDBTemplateOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(TDBTemplateOptions iValue) override { SetFieldDefault(fOptions, iValue); }
  Ref<IDBTemplateItem> GetItem(int iIndex) override;
  Ref<IDBTemplateItemMetadata> GetMetadata(int iIndex) override;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;

protected:
  Ref<IInterface> CreateMetadata(const Ref<IInterface>& iItem) override;
  QString GetClassNameFromXML(const Ref<ISXMLNode>& iItemNode) override;
  void CheckChanged(bool& ioChanged) override;

private:
  // Places every position in the hour (TDBTemplate_Timing.cpp).
  void CalculateTiming();

  QString fID;
  QString fName;
  QString fDescription;
  QString fPostprocessingScript;
  TDBTemplateOptions fOptions;
};
