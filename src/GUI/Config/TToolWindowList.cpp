/*
 * Describes the tool window list for storage and finds the classes its entries can be made from by
 * asking the instance's factory.
 */
#include "GUI/Config/TToolWindowList.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TToolWindowList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TToolWindowList, TConfigObjectList>(
      QStringLiteral("TToolWindowList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("ScreenObjects")),
       SerializableListGUIDsAttribute(IToolWindowList::IID, IToolWindow::IID)});
  return info;
}

// The factory is asked again on each call; nothing is kept here.
std::vector<Ref<IFactoryClass>> TToolWindowList::GetItemClasses() {
  return Instance()->GetFactory()->GetClasses(IToolWindow::IID);
}
