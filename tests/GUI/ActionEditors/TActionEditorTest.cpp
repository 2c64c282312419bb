/*
 * Provides the instances, actions and name lists that the editor tests build on. One test module
 * registers the action, playlist and database classes with their configuration dialogs and a fake
 * mixer; the other registers just an action list and a single action class. CreateActionInstance
 * and CreateSingleActionInstance each start an instance from one of these modules. NewAction looks
 * its class up in that instance's factory, so one of the two must have been called before it.
 */
#include "TActionEditorTest.h"

#include "GUI/ActionEditors/TActionListActionConfigForm.h"
#include "GUI/ActionEditors/TActionsCueDataItemConfigForm.h"
#include "GUI/ActionEditors/TBaseCueDataItemConfigForm.h"
#include "GUI/ActionEditors/TBaseDBActionConfigForm.h"
#include "GUI/ActionEditors/TBaseFileActionConfigForm.h"
#include "GUI/ActionEditors/TComPortActionConfigForm.h"
#include "GUI/ActionEditors/TDatabaseActionConfigForm.h"
#include "GUI/ActionEditors/TDatabasePlaylistActionConfigForm.h"
#include "GUI/ActionEditors/TDBGeneratePlaylistsActionConfigForm.h"
#include "GUI/ActionEditors/TDownloadFileActionConfigForm.h"
#include "GUI/ActionEditors/TExecuteCommandActionConfigForm.h"
#include "GUI/ActionEditors/TMixerActionConfigForm.h"
#include "GUI/ActionEditors/TPlaylistActionConfigForm.h"
#include "GUI/ActionEditors/TSendEmailActionConfigForm.h"
#include "GUI/ActionEditors/TStreamActionConfigForm.h"
#include "GUI/ActionEditors/TTrackCueDataItemConfigForm.h"
#include "GUI/ActionEditors/TURLActionConfigForm.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/TBaseActionConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Actions/ActionClasses.h"
#include "Actions/IMixerLines.h"
#include "Actions/TActionList.h"
#include "Actions/TAutomationActions.h"
#include "DB/DatabaseModelClasses.h"
#include "Playlist/PlaylistModelClasses.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"

namespace {

// Two sound cards: "Desk" with the destinations "Master" (sources "Mic", "Line") and "Record"
// (none), and "USB" with no destinations.
class TFakeMixerLines : public TInstanceObject, public virtual IMixerLines {
public:
  // The static local is built on the first call and then lives on, so references and pointers to
  // the class info stay valid.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TFakeMixerLines, TInstanceObject>(
        "TFakeMixerLines", {ClassIDAttribute("FakeMixer")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TInstanceObject::TInstanceObject;

  // Muting is accepted and ignored, since the fake has no state to change.
  void SetLineMute(int, int, int, bool) override {}
  QStringList GetDeviceNames() override { return {"Desk", "USB"}; }
  QStringList GetDestinationNames(int iDevice) override {
    return iDevice == 0 ? QStringList{"Master", "Record"} : QStringList{};
  }
  // Only device 0 with destination 0, "Desk" and "Master", has sources. Every other pair,
  // including negative or too large numbers, gives an empty list and not an error.
  QStringList GetSourceNames(int iDevice, int iDestination) override {
    return iDevice == 0 && iDestination == 0 ? QStringList{"Mic", "Line"} : QStringList{};
  }
};

class TActionEditorTestModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // The attributes come from several lists, so a lambda that is called on the spot collects them
    // before the class is declared. The static variable makes this happen once.
    static const auto info = [] {
      TAttributeList attributes = ActionClassAttributes();
      for (const TAttribute& attribute : PlaylistModelClassAttributes()) attributes.push_back(attribute);
      // The database list, which the database dialogs read.
      for (const TAttribute& attribute : DatabaseModelClassAttributes()) attributes.push_back(attribute);
      // The dialogs as the core GUI module registers them.
      for (const TConfigFormClass* dialog :
           {&TBaseActionConfigForm::FormClassInfo(), &TActionListActionConfigForm::FormClassInfo(),
            &TBaseFileActionConfigForm::FormClassInfo(), &TPlaylistActionConfigForm::FormClassInfo(),
            &TComPortActionConfigForm::FormClassInfo(), &TURLActionConfigForm::FormClassInfo(),
            &TStreamActionConfigForm::FormClassInfo(), &TDatabaseActionConfigForm::FormClassInfo(),
            &TDatabasePlaylistActionConfigForm::FormClassInfo(), &TBaseDBActionConfigForm::FormClassInfo(),
            &TDBGeneratePlaylistsActionConfigForm::FormClassInfo(),
            &TExecuteCommandActionConfigForm::FormClassInfo(),
            &TDownloadFileActionConfigForm::FormClassInfo(), &TSendEmailActionConfigForm::FormClassInfo(),
            &TMixerActionConfigForm::FormClassInfo(), &TBaseCueDataItemConfigForm::FormClassInfo(),
            &TTrackCueDataItemConfigForm::FormClassInfo(), &TActionsCueDataItemConfigForm::FormClassInfo()})
        attributes.push_back(ProvidesFormAttribute(IConfigFormAdapter::IID, *dialog, 0));
      // Offers the fake lines for IMixerLines, so device names need not come from the sound
      // hardware of the machine that runs the tests.
      attributes.push_back(ProvidesClassAttribute(IMixerLines::IID, TFakeMixerLines::ClassInfo(), 10));
      attributes.push_back(ClassIDAttribute("ActionEditorTest"));
      return TInstanceObjectClass::Declare<TActionEditorTestModule, TModule>("TActionEditorTestModule",
                                                                             attributes);
    }();
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

// Exactly one class is registered for IAction, which lets a test see how an editor behaves when
// there is no choice between actions. Dialogs, events and mixer lines are left out.
class TSingleActionTestModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TSingleActionTestModule, TModule>(
        "TSingleActionTestModule",
        {ClassIDAttribute("SingleActionTest"),
         ProvidesClassAttribute(IActionList::IID, TActionList::ClassInfo(), 0),
         ProvidesClassAttribute(IAction::IID, TAutomationOnAction::ClassInfo(), 0)});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

}  // namespace

void TActionEditorTest::SetUp() {
  TInstanceTest::SetUp();
}

void TActionEditorTest::CreateActionInstance(int iPlaylists) {
  // The settings file has to exist before the instance is created and initialised, so that the
  // playlist count can take effect. An argument of 3 writes "PlaylistCount=3".
  WriteTempFile("config/Trevalon.ini",
                QStringLiteral("[General]\r\nPlaylistCount=%1\r\n").arg(iPlaylists).toUtf8());
  CreateInstance({&TActionEditorTestModule::ClassInfo()})->Initialize();
}

void TActionEditorTest::CreateSingleActionInstance() {
  CreateInstance({&TSingleActionTestModule::ClassInfo()})->Initialize();
}

// Walks through the classes registered for IAction and creates the first one whose class ID
// matches exactly. With the single action instance just one ID can succeed.
Ref<IAction> TActionEditorTest::NewAction(const QString& iClassID) {
  for (const Ref<IFactoryClass>& actionClass : fInstance->GetFactory()->GetClasses(IAction::IID))
    if (actionClass->GetClassID() == iClassID)
      return Supports<IAction>(actionClass->CreateInstance(fInstance));
  // Marks the test as failed without ending it, and the caller receives an empty reference.
  ADD_FAILURE() << "no action class " << iClassID.toStdString();
  return {};
}

// Reads the list directly and in its own order, without waiting for messages or going through a
// view. A title wins over the caption: "Night off" is returned where the caption is "Disable
// automation", and an emptied title brings the caption back.
QStringList TActionEditorTest::Names(const Ref<IActionList>& iList) {
  QStringList names;
  for (int i = 0; i < iList->GetCount(); ++i) {
    const Ref<IAction> action = iList->GetItem(i);
    names.append(action->GetTitle().isEmpty() ? action->GetCaption() : action->GetTitle());
  }
  return names;
}
