#pragma once

#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"
#include "modules/CoreGUI/Browsers/TBaseBrowserHostForm.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QStringList>

#include <functional>
#include <memory>

class IPlaylist;

// A pane whose selection the test sets; it counts the selections taken.
class TTestBrowserForm : public TBaseBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();
  TTestBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TBrowserImage GetImage() override { return biFile; }
  Ref<IPlaylist> GetSelection() override;
  void Reload() override { ++ReloadCount; }
  void ExecuteBrowserCommand(TBrowserCommand iCommand) override { Commands.append(iCommand); }
  // Inserts as a double click would.
  void Insert(TInsertPosition iPosition) { DoInsert(iPosition); }

  Ref<IPlaylist> Selection;
  int SelectionCount = 0;
  int ReloadCount = 0;
  QList<TBrowserCommand> Commands;
};

// A pane whose set-up fails.
class TFailingBrowserForm : public TBaseBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();
  TFailingBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TBrowserImage GetImage() override { return biFile; }
  void FormCreate() override;
};

// An instance with the core and core GUI modules (which register the host and the panes) in a
// temporary root folder, the two test panes registered after them.
class TBrowserTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;
  // Settings written to "Trevalon.ini" before the instance starts.
  virtual QByteArray InstanceSettings() const { return {}; }
  // With the audio engine, which reads the files' durations.
  virtual bool WithAudio() const { return false; }
  // Serves the window's events until iDone holds (a minute at most, as a safety net).
  static bool WaitFor(const std::function<bool()>& iDone);

  // A new host made as the station's window makes it.
  TBaseBrowserHostForm* CreateHost(bool iTabs = false);
  // A pane of the registered class.
  TBaseBrowserForm* CreatePane(const QString& iClassID);
  TTestBrowserForm* AddTestPane(const QString& iCaption = {});
  // The remote controller's command, delivered.
  void Execute(const QString& iCommand);
  // The captions of the host's pages in order.
  QStringList PageCaptions() const;
  // A new playlist of dummy items with these titles.
  Ref<IPlaylist> Items(const QStringList& iTitles);

  std::unique_ptr<TBaseBrowserHostForm> fHost;
};
