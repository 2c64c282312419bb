#pragma once

#include "TDBTest.h"
#include "TemplateFormsTest.h"

#include "DB/IDBTemplateItem.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"

// An instance with the modules whose classes templates are made of: the core module's playlists
// and items and the local-database module's template item kinds.
class TDBTemplateTest : public TDBTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()})->Initialize();
  }

  Ref<IDBTemplateItem> NewItem(const QString& iClassID) {
    return Supports<IDBTemplateItem>(
        Instance()->GetFactory()->CreateObjectByClassID(IDBTemplateItem::IID, iClassID));
  }
  Ref<ISXMLNode> Element(const QString& iXML) {
    return Instance()->GetFactory()->CreateXMLDocumentFromString(iXML)->GetDocumentElement();
  }
  static QString XMLOf(const Ref<ISerializable>& iObject) { return CanonicalXML(iObject->GetXML()); }
  static QString JSONOf(const Ref<ISerializable>& iObject) {
    return CanonicalJSON(iObject->Save(0)->AsJSon(false, false));
  }
};
