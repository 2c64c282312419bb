/*
 * Exercises the stream monitor's list view, configuration page, status window and stream dialog
 * inside the test process. The fixture writes two streams into the configuration, initializes the
 * instance and keeps the module, whose stream list the forms display and change. Tests read what a
 * view shows through its model, run the form's actions directly and answer modal dialogs with
 * handlers registered beforehand. Saved results are read back from the file on disk. A stub stream
 * with a fixed state covers the row colours, which would otherwise need real servers.
 */
#include "ModalAnswer.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/StreamMonitor/GUI/TEditMonitoredStreamsForm.h"
#include "modules/StreamMonitor/GUI/TMonitoredStreamConfigForm.h"
#include "modules/StreamMonitor/GUI/TMonitoredStreamListTreeView.h"
#include "modules/StreamMonitor/GUI/TStreamMonitorConfigPageForm.h"
#include "modules/StreamMonitor/GUI/TStreamMonitorGUIModule.h"
#include "modules/StreamMonitor/GUI/TStreamMonitorToolWindowForm.h"
#include "modules/StreamMonitor/IStreamMonitorConfigPage.h"
#include "modules/StreamMonitor/IStreamMonitorModule.h"
#include "modules/StreamMonitor/TMonitoredStream.h"
#include "modules/StreamMonitor/TMonitoredStreamList.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Playlist/IActionList.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Instance/InstanceTools.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the titles from the model, so the result doesn't depend on whether the header is visible
// or on its section widths.
QStringList Headers(QTreeView& iView) {
  QStringList headers;
  for (int column = 0; column < iView.model()->columnCount(); ++column)
    headers.append(iView.model()->headerData(column, Qt::Horizontal).toString());
  return headers;
}

// Reads the display text of a top-level row; an index outside the model gives an empty string.
QString Cell(QTreeView& iView, int iRow, int iColumn) {
  return iView.model()->index(iRow, iColumn).data().toString();
}

// A stream in the state the test gives it.
class TStateStream : public TConfigObject, public virtual IMonitoredStream {
public:
  // The function-local static is built on the first call and shared from then on, so ClassType
  // returns the same object for all instances.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TStateStream, TConfigObject>(QStringLiteral("TStateStream"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // The state is fixed here for good: the member is const, and Start, Stop and the setters do
  // nothing. A list that starts or stops its streams therefore can't change what the row shows.
  TStateStream(const Ref<IInstanceData>& iInstance, TMonitoredStreamState iState)
      : TConfigObject(iInstance), fState(iState) {}

  QString GetURL() override { return QStringLiteral("http://127.0.0.1:9/state"); }
  void SetURL(const QString&) override {}
  QString GetDescription() override { return {}; }
  void SetDescription(const QString&) override {}
  int GetPriority() override { return 1; }
  void SetPriority(int) override {}
  int GetCheckInterval() override { return 5; }
  void SetCheckInterval(int) override {}
  TMonitoredStreamState GetState() override { return fState; }
  void Start() override {}
  void Stop() override {}

private:
  const TMonitoredStreamState fState;
};

}  // namespace

// The stream monitor of an instance with one stream without description and one with, as the
// configuration utility and the running program show them.
class StreamMonitorWindowsGui : public TInstanceTest {
protected:
  // The streams are written before Initialize, so that the module has them from the start. Stream0
  // has no description and Stream1 has neither priority nor check interval, which lets the tests
  // see both forms of the name and the defaults 1 and 5.
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath(QStringLiteral("config")));
    const Ref<TInstanceData> instance =
        CreateInstance({&TCoreModule::ClassInfo(), &TStreamMonitorGUIModule::ClassInfo()});
    IConfiguration& config = *instance->GetConfig();
    const auto write = [&config](const char* iSection, const char* iKey, const QString& iValue) {
      config.WriteString(QStringLiteral("StreamMonitor"), QLatin1String(iSection), QLatin1String(iKey),
                         iValue);
    };
    write("Stream0", "Type", "Stream");
    write("Stream0", "URL", "http://127.0.0.1:9/bare");
    write("Stream0", "Priority", "2");
    write("Stream1", "Type", "Stream");
    write("Stream1", "URL", "http://127.0.0.1:9/named");
    write("Stream1", "Description", "Backup");
    instance->Initialize();
    fMonitor = GetModule<IStreamMonitorModule>(Ref<IInstanceData>(instance), true);
  }
  // The forms go first, then the module reference, and the base class ends the instance last,
  // because the forms were created on that instance and show the module's lists.
  void TearDown() override {
    fWindow.reset();
    fPage.reset();
    fMonitor = nullptr;
    TInstanceTest::TearDown();
  }
  // The flag chooses between the two appearances: true adds the State column of the running
  // program, false gives the view of the configuration utility. Waiting for idle messages lets the
  // view fill before a test reads its rows.
  TStreamMonitorConfigPageForm& OpenPage(bool iRuntime) {
    fPage.reset(
        static_cast<TStreamMonitorConfigPageForm*>(TStreamMonitorConfigPageForm::FormClassInfo().CreatePage(
            nullptr, iRuntime, Ref<IInstanceData>(fInstance))));
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return *fPage;
  }
  // Needs a preceding OpenPage, since it dereferences the page.
  QTreeView& PageView() { return *fPage->fStreamsPage->TreeView(); }
  // Parses the file on disk and not the configuration in memory, so changes must be flushed before
  // the call. "(none)" tells a missing key from one that is stored empty.
  QString Stored(const QString& iSection, const QString& iKey) const {
    bool found = false;
    const QString value = TMemIniFile(TempPath("config/StreamMonitor.ini")).ReadRaw(iSection, iKey, found);
    return found ? value : QStringLiteral("(none)");
  }

  Ref<IStreamMonitorModule> fMonitor;
  std::unique_ptr<TStreamMonitorConfigPageForm> fPage;
  std::unique_ptr<TStreamMonitorToolWindowForm> fWindow;
};

TEST_F(StreamMonitorWindowsGui, TheConfigurationUtilityShowsStreamsWithoutState) {
  TStreamMonitorConfigPageForm& page = OpenPage(false);
  EXPECT_EQ(TStreamMonitorConfigPageForm::GetPath(), QStringLiteral("Stream Monitor"));
  EXPECT_EQ(page.pcMain->tabText(0), QStringLiteral("Streams"));
  EXPECT_EQ(page.pcMain->tabText(1), QStringLiteral("Actions"));
  EXPECT_EQ(Headers(PageView()), (QStringList{"Stream", "Priority"}));
  EXPECT_FALSE(PageView().header()->isHidden());
  // Without a description the URL stands alone.
  EXPECT_EQ(Cell(PageView(), 0, 0), QStringLiteral("http://127.0.0.1:9/bare"));
  EXPECT_EQ(Cell(PageView(), 1, 0), QStringLiteral("Backup (http://127.0.0.1:9/named)"));
  EXPECT_EQ(Cell(PageView(), 0, 1), QStringLiteral("2"));
  // Outside playout the streams stay switched off.
  EXPECT_EQ(fMonitor->GetStreams()->GetItem(0)->GetState(), mssDisabled);
  // An invalid variant means that the model sets no colour and the row keeps the view's normal
  // background.
  EXPECT_FALSE(PageView().model()->index(0, 0).data(Qt::BackgroundRole).isValid());
}

TEST_F(StreamMonitorWindowsGui, TheStatusWindowShowsTheStateAndOpensThePage) {
  // No page is opened here; the window shows the module's streams by itself, with the State column
  // included.
  fWindow = std::make_unique<TStreamMonitorToolWindowForm>(nullptr, Ref<IInstanceData>(fInstance));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  QTreeView& view = *fWindow->fTreeView;
  EXPECT_EQ(Headers(view), (QStringList{"Stream", "Priority", "State"}));
  EXPECT_EQ(view.header()->sectionSize(0), 100);
  EXPECT_EQ(Cell(view, 0, 2), QStringLiteral("Disabled"));
  EXPECT_EQ(fWindow->GetCaption(), QStringLiteral("Stream Monitor status"));
  std::vector<TGUID> pages;
  // The handler collects the requested pages in a list, so the comparison below also fails if one
  // double click asks for the page twice.
  fWindow->SetOnRunControlPanel([&pages](QObject*, const TGUID& iPage) { pages.push_back(iPage); });
  // Emitting the signal stands in for the mouse. The index lies in the second row and the State
  // column, so the click is not tied to the stream's name.
  emit view.doubleClicked(view.model()->index(1, 2));
  EXPECT_EQ(pages, std::vector<TGUID>{IStreamMonitorConfigPage::IID});
}

TEST_F(StreamMonitorWindowsGui, TheStreamDialogKeepsItsRangesAndSavesTheStream) {
  const Ref<IMonitoredStream> stream = fMonitor->GetStreams()->GetItem(1);
  // The dialog the factory chooses for a stream.
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Ref<IInstanceData>(fInstance), stream);
  ASSERT_TRUE(adapter);
  // The dialog is created through the class that the adapter names. If that is another class, the
  // cast gives null and the assertion below stops the test before a field is touched.
  const std::unique_ptr<TMonitoredStreamConfigForm> created(dynamic_cast<TMonitoredStreamConfigForm*>(
      dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().CreateDialog(nullptr, nullptr, stream,
                                                                             Ref<IInstanceData>(fInstance))));
  ASSERT_TRUE(created);
  TMonitoredStreamConfigForm& dialog = *created;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure Stream"));
  EXPECT_EQ(dialog.edURL->text(), QStringLiteral("http://127.0.0.1:9/named"));
  EXPECT_EQ(dialog.edDescription->text(), QStringLiteral("Backup"));
  EXPECT_TRUE(
      dialog.lblPriorityNote->text().startsWith(QStringLiteral("If more than one stream is available")));
  // One spin box with its limits and the value it must show after loading.
  struct TRange {
    QSpinBox* Field;
    int Minimum;
    int Maximum;
    int Loaded;
  };
  // Stream1 has no stored priority or interval, so the loaded values 1 and 5 are defaults. Setting
  // one more than the maximum must be clamped: 101 becomes 100 and 61 becomes 60.
  for (const TRange& range :
       {TRange{dialog.udPriority, 1, 100, 1}, TRange{dialog.udCheckInterval, 1, 60, 5}}) {
    SCOPED_TRACE(range.Field->objectName().toStdString());
    EXPECT_EQ(range.Field->minimum(), range.Minimum);
    EXPECT_EQ(range.Field->maximum(), range.Maximum);
    EXPECT_EQ(range.Field->value(), range.Loaded);
    range.Field->setValue(range.Maximum + 1);
    EXPECT_EQ(range.Field->value(), range.Maximum);
  }
  dialog.edURL->setText(QStringLiteral("http://127.0.0.1:9/other"));
  // The clamped values are still in the fields, so saving passes 100 and 60 on to the stream
  // together with the new URL.
  dialog.Save();
  EXPECT_EQ(stream->GetURL(), QStringLiteral("http://127.0.0.1:9/other"));
  EXPECT_EQ(stream->GetPriority(), 100);
  EXPECT_EQ(stream->GetCheckInterval(), 60);
}

TEST_F(StreamMonitorWindowsGui, ThePageAddsConfiguresAndRemovesStreamsAndStoresThemWithTheActions) {
  TStreamMonitorConfigPageForm& page = OpenPage(true);
  EXPECT_EQ(Headers(PageView()), (QStringList{"Stream", "Priority", "State"}));
  // The answer has to be registered before the action runs, because acAddExecute doesn't return
  // until its modal dialog is closed.
  AnswerNextModal([](QWidget* iDialog) {
    auto* dialog = dynamic_cast<TMonitoredStreamConfigForm*>(iDialog);
    ASSERT_TRUE(dialog);
    dialog->edURL->setText(QStringLiteral("http://127.0.0.1:9/added"));
    dialog->udPriority->setValue(7);
    dialog->btnOk->click();
  });
  page.fStreamsPage->acAddExecute();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Two streams come from SetUp; the new one is appended as the third, at index 2.
  ASSERT_EQ(fMonitor->GetStreams()->GetCount(), 3);
  EXPECT_EQ(fMonitor->GetStreams()->GetItem(2)->GetURL(), QStringLiteral("http://127.0.0.1:9/added"));
  EXPECT_EQ(Cell(PageView(), 2, 1), QStringLiteral("7"));

  // The first stream goes.
  PageView().selectionModel()->setCurrentIndex(
      PageView().model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Brings the actions up to date with the new current row before the remove action is run
  // directly.
  page.fStreamsPage->alToolbarUpdate();
  // Removing asks for confirmation, and this answers the question with Yes.
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, QStringLiteral("Yes")); });
  page.fStreamsPage->acRemoveExecute();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(fMonitor->GetStreams()->GetCount(), 2);

  // The tabs show the module's lists.
  EXPECT_EQ(page.tcActions->tabText(0), QStringLiteral("When on air"));
  EXPECT_EQ(page.tcActions->tabText(1), QStringLiteral("When off air"));
  // The second tab is in front while saving, yet the files of both action lists are expected
  // below.
  page.tcActions->setCurrentIndex(1);

  // Saving hands the lists to the configuration and Flush writes it to disk, where Stored looks.
  // Without the flush the file could still hold the old streams.
  page.SavePermanently();
  fInstance->GetConfig()->Flush();
  // Sections are numbered by position in the list. With the first stream removed, the named one
  // moves from Stream1 to Stream0, the added one is stored as Stream1, and no Stream2 exists.
  EXPECT_EQ(Stored("Stream0", "URL"), QStringLiteral("http://127.0.0.1:9/named"));
  EXPECT_EQ(Stored("Stream1", "URL"), QStringLiteral("http://127.0.0.1:9/added"));
  EXPECT_EQ(Stored("Stream1", "Priority"), QStringLiteral("7"));
  EXPECT_EQ(Stored("Stream1", "Type"), QStringLiteral("Stream"));
  EXPECT_EQ(Stored("Stream2", "URL"), QStringLiteral("(none)"));
  // The test adds no actions, so this also shows that saving creates both files without any edit
  // to the lists.
  for (const char* file : {"config/StreamMonitorOnAirActions.tra", "config/StreamMonitorOffAirActions.tra"})
    EXPECT_TRUE(QFile::exists(TempPath(QLatin1String(file)))) << file;
}

TEST_F(StreamMonitorWindowsGui, RowsShowTheStateKeyAndTheColoursOfAvailableAndOnAir) {
  const auto list = MakeRef<TMonitoredStreamList>(Ref<IInstanceData>(fInstance));
  // Adds one stream for each state in the order of the enumeration, so a row number equals the
  // position of its state. The expected rows below rely on this order.
  for (const TMonitoredStreamState state : TEnumTraits<TMonitoredStreamState>::kValues)
    list->Add(
        Ref<IInterface>(Ref<IMonitoredStream>(MakeRef<TStateStream>(Ref<IInstanceData>(fInstance), state))));
  TMonitoredStreamListTreeView view(nullptr, true, Ref<IInstanceData>(fInstance));
  view.SetList(list);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  struct TRow {
    const char* Key;
    QColor Background;
  };
  // An empty colour stands for a row without a background of its own. It is an invalid QColor,
  // equal to the one used below when the model returns no brush.
  const TRow rows[] = {
      {"Disabled", {}}, {"Offline", {}}, {"Available", {46, 204, 113}}, {"OnAir", {231, 76, 60}}};
  for (int row = 0; row < int(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].Key);
    EXPECT_EQ(Cell(view, row, TMonitoredStreamListTreeView::kStateColumn), QLatin1String(rows[row].Key));
    // The colour is read from the first column although the state stands in another one, so the
    // colouring must reach beyond the state cell.
    const QVariant background = view.model()->index(row, 0).data(Qt::BackgroundRole);
    EXPECT_EQ(background.isValid() ? background.value<QBrush>().color() : QColor(), rows[row].Background);
  }
  // Detaches the view from the list before both go out of scope.
  view.SetList(nullptr);
}
