/*
 * Checks what the local and the server database module register with the instance's factory, and
 * in which order. Each check creates an instance from a list of modules, initializes it and then
 * asks through helpers that read fInstance, so they see the instance made last.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "modules/DBPro/GUI/TDBProModule.h"
#include "DB/IDBLiteModule.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TConfigFormClass.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IFactoryClass.h"

#include <gtest/gtest.h>

namespace {

// The local and the server database modules register their classes and dialogs with the factory.
class DBModules : public TInstanceTest {
protected:
  // Keeps the order in which the factory lists the classes, which is what the test compares.
  QStringList ClassIDs(const TGUID& iInterface) {
    QStringList result;
    for (const Ref<IFactoryClass>& entry : fInstance->GetFactory()->GetClasses(iInterface))
      result << entry->GetClassID();
    return result;
  }
  QStringList Dialogs() {
    QStringList result;
    // The cast to a reference throws if a registered entry is not a TConfigFormAdapter, so a wrong
    // registration fails the test instead of being left out.
    for (const Ref<IFactoryClass>& entry : fInstance->GetFactory()->GetClasses(IConfigFormAdapter::IID))
      result << dynamic_cast<TConfigFormAdapter&>(*entry).DialogClass().Name();
    return result;
  }
};

// The server connections (priority 100) come before the single file (99), whichever module starts
// first; each module brings the dialogs of its own connections.
TEST_F(DBModules, ServerConnectionsComeFirstAndEachModuleBringsItsDialogs) {
  for (const bool liteFirst : {true, false}) {
    std::vector<const TInstanceObjectClass*> modules{&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()};
    // Core stays first in both rounds: inserting at the end gives Core, Lite, Pro, and inserting
    // at begin() + 1 gives Core, Pro, Lite.
    modules.insert(liteFirst ? modules.end() : modules.begin() + 1, &TDBProModule::ClassInfo());
    CreateInstance(modules)->Initialize();
    // Only the first four IDs are compared, so other database classes may follow them.
    EXPECT_EQ(ClassIDs(IDatabase::IID).mid(0, 4),
              (QStringList{"TrevalonDBPro", "TrevalonDBProMSSQL", "TrevalonDBProMySQL", "TrevalonDBLite"}))
        << liteFirst;
  }
  CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()})->Initialize();
  const QStringList lite = Dialogs();
  EXPECT_TRUE(lite.contains("TDBGeneratePlaylistsActionConfigForm"));
  EXPECT_TRUE(lite.contains("TDBLiteConfigForm"));
  EXPECT_FALSE(lite.contains("TDBProPGConfigForm"));
  EXPECT_TRUE(GetModule<IDBLiteModule>(fInstance, false));
  CreateInstance({&TCoreModule::ClassInfo(), &TDBProModule::ClassInfo()})->Initialize();
  // With the server module alone the list must match exactly, which also rules out dialogs of the
  // local module.
  EXPECT_EQ(Dialogs(), (QStringList{"TDBProPGConfigForm", "TDBProMSSQLConfigForm", "TDBProMySQLConfigForm"}));
  EXPECT_FALSE(GetModule<IDBLiteModule>(fInstance, false));
}

}  // namespace
