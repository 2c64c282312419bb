/*
 * Builds the instance that the tests of the log output dialogs run in, and the helpers they share.
 * A test module merges the class attributes of the playlist model, the log outputs and their
 * forms, so the instance's factory can create outputs by class ID and dialogs can be found for
 * them. The helpers for creating outputs and dialogs use that instance and work only after SetUp.
 */
#include "TLogInterfaceGuiTest.h"

#include "LogInterfaces/GUI/LogInterfaceFormClasses.h"
#include "LogInterfaces/LogInterfaceClasses.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Playlist/PlaylistModelClasses.h"
#include "Classes/Formats/TConfigStringList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"

#include <QDir>
#include <QTabWidget>

namespace {

class TLogInterfaceGuiTestModule : public TModule {
public:
  // The lambda runs once, on the first call, and later calls return the same object, so the
  // reference can be kept and ClassType agrees with it.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = [] {
      TAttributeList attributes = PlaylistModelClassAttributes();
      for (const TAttributeList& family : {LogInterfaceClassAttributes(), LogInterfaceFormAttributes()})
        attributes.insert(attributes.end(), family.begin(), family.end());
      attributes.push_back(ClassIDAttribute("LogInterfaceGuiTest"));
      return TInstanceObjectClass::Declare<TLogInterfaceGuiTestModule, TModule>("TLogInterfaceGuiTestModule",
                                                                                attributes);
    }();
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

}  // namespace

// The region file has to be in the config folder before the instance is created and initialized,
// hence the order of the steps.
void TLogInterfaceGuiTest::SetUp() {
  TInstanceTest::SetUp();
  QDir().mkpath(TempPath("config"));
  // All four names are written whatever RegionCount returns; a fixture that returns 2 gets
  // ActiveCount=2 with Item1 to Item4 still listed.
  QByteArray regions = "[Regions]\r\nActiveCount=" + QByteArray::number(RegionCount()) + "\r\n";
  regions += "Item1=North\r\nItem2=South\r\nItem3=East\r\nItem4=West\r\n";
  WriteTempFile("config/Trevalon.ini", regions);
  CreateInstance({&TLogInterfaceGuiTestModule::ClassInfo()})->Initialize();
}

// With no lines given, SetConfig is not called at all and the output stays as the factory made it.
Ref<ILogInterface> TLogInterfaceGuiTest::NewOutput(const QString& iClassID, const QStringList& iConfig) {
  const Ref<ILogInterface> output =
      Supports<ILogInterface>(fInstance->GetFactory()->CreateObjectByClassID(ILogInterface::IID, iClassID));
  if (!iConfig.isEmpty()) {
    const Ref<TConfigStringList> values = MakeRef<TConfigStringList>();
    for (const QString& line : iConfig) values->Add(line);
    output->SetConfig(values);
  }
  return output;
}

// Keeps the order in which the output delivers its values, so comparing two results also compares
// the order of their lines.
QStringList TLogInterfaceGuiTest::ConfigLines(const Ref<ILogInterface>& iOutput) {
  const Ref<IConfigValues> values = iOutput->GetConfig();
  QStringList lines;
  for (int i = 0; i < values->GetCount(); ++i) lines.append(values->GetItem(i));
  return lines;
}

// Returns an empty pointer if no adapter is found for the object. An adapter of a type other than
// TConfigFormAdapter makes the reference cast throw. The caller owns the dialog.
std::unique_ptr<TBaseLogInterfaceConfigForm> TLogInterfaceGuiTest::Dialog(const Ref<IInterface>& iObject) {
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), iObject);
  if (!adapter) return {};
  const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
  return std::unique_ptr<TBaseLogInterfaceConfigForm>(dynamic_cast<TBaseLogInterfaceConfigForm*>(
      dialogClass.CreateDialog(nullptr, nullptr, iObject, Instance())));
}

// Hidden tabs still count in a QTabWidget, so each index is checked for visibility before its text
// is taken.
QStringList TLogInterfaceGuiTest::VisiblePages(const TBaseLogInterfaceConfigForm& iDialog) {
  QStringList pages;
  for (int i = 0; i < iDialog.pcMain->count(); ++i)
    if (iDialog.pcMain->isTabVisible(i)) pages.append(iDialog.pcMain->tabText(i));
  return pages;
}
