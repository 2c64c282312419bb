/*
 * Starts an instance with the modules the browser tests need and gives the tests hosts, panes and
 * playlists to work with. SetUp registers the two test panes once the modules are initialized;
 * CreatePane then finds any pane class by its ID. CreateHost fills fHost, which AddTestPane needs,
 * and TearDown destroys that host before the instance. WaitFor and Execute serve messages, so
 * tests can check results that arrive later.
 */
#include "TBrowserTest.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/Browsers/TBrowserHostForms.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "GUI/IBrowserHostWindow.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QTabWidget>

#include <gtest/gtest.h>

// Made once, on the first call; the constructor and the registration in SetUp thus share one class
// object.
const TBrowserFormClass& TTestBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TTestBrowserForm, TBaseBrowserForm>(
      "TTestBrowserForm", {ClassIDAttribute("TestBrowser"), ClassDescriptionAttribute("Test Pane")});
  return info;
}

TTestBrowserForm::TTestBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseBrowserForm(FormClassInfo(), iOwner, iInstance) {}

// Counts every request, also those answered by the base class because the test has set no
// selection.
Ref<IPlaylist> TTestBrowserForm::GetSelection() {
  ++SelectionCount;
  return Selection ? Selection : TBaseBrowserForm::GetSelection();
}

const TBrowserFormClass& TFailingBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TFailingBrowserForm, TBaseBrowserForm>(
      "TFailingBrowserForm", {ClassIDAttribute("FailingBrowser"), ClassDescriptionAttribute("Failing Pane")});
  return info;
}

TFailingBrowserForm::TFailingBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseBrowserForm(FormClassInfo(), iOwner, iInstance) {}

// Throws only after the base class has finished its own set-up, so the failure meets a pane that
// is already partly built.
void TFailingBrowserForm::FormCreate() {
  TBaseBrowserForm::FormCreate();
  throw Exception("the pane's folder is gone");
}

// The settings file has to be written before Initialize to have an effect at the start. The core
// module comes first and the GUI module last, with the audio module between them where a test asks
// for it.
void TBrowserTest::SetUp() {
  TInstanceTest::SetUp();
  QDir().mkpath(TempPath("config"));
  if (!InstanceSettings().isEmpty()) WriteTempFile("config/Trevalon.ini", InstanceSettings());
  std::vector<const TInstanceObjectClass*> modules{&TCoreModule::ClassInfo()};
  if (WithAudio()) modules.push_back(&TBassAudioModule::ClassInfo());
  modules.push_back(&TCoreGUIModule::ClassInfo());
  CreateInstance(modules)->Initialize();
  const Ref<IFactory> factory = fInstance->GetFactory();
  factory->RegisterClass(IBrowser::IID, TTestBrowserForm::FormClassInfo().CreateAdapter(), 0);
  factory->RegisterClass(IBrowser::IID, TFailingBrowserForm::FormClassInfo().CreateAdapter(), 0);
}

// The condition is called again and again, and once more after the time is up, so it must not
// change anything. Each round gives the events at most 20 milliseconds, which keeps the time limit
// checked.
bool TBrowserTest::WaitFor(const std::function<bool()>& iDone) {
  QElapsedTimer timer;
  timer.start();
  while (!iDone() && timer.elapsed() < 60000) {
    WaitUntilMessagesIdle();
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return iDone();
}

void TBrowserTest::TearDown() {
  // The host was made with the instance's data and must go while the instance still exists.
  fHost.reset();
  TInstanceTest::TearDown();
}

// The host has no parent, so fHost alone owns it. On a second call the new host is made while the
// old one still exists; pointers to the old one are invalid afterwards.
TBaseBrowserHostForm* TBrowserTest::CreateHost(bool iTabs) {
  const auto classes = fInstance->GetFactory()->GetClasses(IBrowserHostFormAdapter::IID);
  EXPECT_EQ(classes.size(), 1u);
  const Ref<IBrowserHostFormAdapter> adapter = Supports<IBrowserHostFormAdapter>(classes.at(0));
  fHost.reset(static_cast<TBaseBrowserHostForm*>(adapter->CreateBrowserHostForm(nullptr, iTabs, fInstance)));
  fHost->resize(300, 500);
  return fHost.get();
}

// An unknown ID is recorded as a failure and gives null, but does not end the test.
TBaseBrowserForm* TBrowserTest::CreatePane(const QString& iClassID) {
  for (const Ref<IFactoryClass>& browserClass : fInstance->GetFactory()->GetClasses(IBrowser::IID))
    if (browserClass->GetClassID() == iClassID)
      return Supports<IBrowserClass>(browserClass)->CreateInstanceDefault(fInstance);
  ADD_FAILURE() << "no pane class " << iClassID.toStdString();
  return nullptr;
}

TTestBrowserForm* TBrowserTest::AddTestPane(const QString& iCaption) {
  auto* pane = static_cast<TTestBrowserForm*>(CreatePane("TestBrowser"));
  // Set before the pane joins the host, so the page has its caption from the start.
  pane->SetCustomCaption(iCaption);
  fHost->AddBrowser(pane);
  return pane;
}

void TBrowserTest::Execute(const QString& iCommand) {
  fInstance->GetRemoteController()->ExecuteCommand(iCommand);
  // A failed assertion leaves only this function; the calling test goes on.
  ASSERT_TRUE(WaitUntilMessagesIdle());
}

// Asks the tab control or the button stack, depending on the kind of host. Without a host the list
// is empty.
QStringList TBrowserTest::PageCaptions() const {
  QStringList captions;
  if (auto* tabs = dynamic_cast<TOldBrowserHostForm*>(fHost.get())) {
    for (int i = 0; i < tabs->PageControl()->count(); ++i) captions.append(tabs->PageControl()->tabText(i));
  } else if (auto* pane = dynamic_cast<TNewBrowserHostForm*>(fHost.get())) {
    for (int i = 0; i < pane->Pane()->PageCount(); ++i) captions.append(pane->Pane()->Button(i)->text());
  }
  return captions;
}

Ref<IPlaylist> TBrowserTest::Items(const QStringList& iTitles) {
  const Ref<IPlaylist> list = CreatePlaylist(fInstance);
  for (const QString& title : iTitles) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
    item->SetTitle(title);
    list->Add(item);
  }
  return list;
}
