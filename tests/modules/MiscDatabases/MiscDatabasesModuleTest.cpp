/*
 * Checks which classes the databases module registers with the instance's factory, by comparing
 * their descriptions for one interface at a time.
 */
#include "TMiscDatabasesTest.h"

#include "modules/MiscDatabases/GUI/TMiscDatabasesModule.h"
#include "DB/IDBLibraryExporter.h"
#include "DB/IDBLibraryImporter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"

#include <gtest/gtest.h>

namespace {

class MiscDatabasesModule : public TInstanceTest {
protected:
  // Keeps the order in which the factory returns the classes.
  QStringList Descriptions(const TGUID& iInterface) {
    QStringList result;
    for (const Ref<IFactoryClass>& entry : fInstance->GetFactory()->GetClasses(iInterface))
      result << entry->GetClassDescription();
    return result;
  }
};

// The module alone offers its three database types and no library importer or exporter.
TEST_F(MiscDatabasesModule, OffersItsThreeDatabaseTypesAndNoLibraryFormats) {
  CreateInstance({&TMiscDatabasesModule::ClassInfo()})->Initialize();
  // The comparison covers order and number, so one more type fails it too. The extra parentheses
  // keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(Descriptions(IDatabase::IID), (QStringList{"On The Fly", "iTunes", "SAM Broadcaster v4"}));
  EXPECT_TRUE(Descriptions(IDBLibraryImporter::IID).isEmpty());
  EXPECT_TRUE(Descriptions(IDBLibraryExporter::IID).isEmpty());
}

}  // namespace
