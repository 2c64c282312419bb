/*
 * Opens the configuration dialogs of the log outputs, works them as a user would and checks what
 * ends up in the output. The usual path is NewOutput with configuration lines, Dialog or DialogAs
 * to open the matching form, changes to its widgets, btnOkClick, and then a look at the output's
 * stored lines or properties. Modal boxes block the call that opens them, so their answer is
 * registered with AnswerNextModal beforehand. The tests also pin that values a dialog does not
 * show, such as regions the instance lacks, survive being confirmed.
 */
#include "ModalAnswer.h"
#include "TLogInterfaceGuiTest.h"

#include "LogInterfaces/GUI/TBaseStreamingLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TDatabaseLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TFileLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/THTTPLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TIcecast2LogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TRadioplayerLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TSystemLogFileLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TTuneInLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TXMLLogInterfaceConfigForm.h"
#include "LogInterfaces/ILogInterfaceKinds.h"

#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/TLogger.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

class LogInterfaceDialogsGui : public TLogInterfaceGuiTest {};

class LogInterfaceDialogsWithoutRegionsGui : public TLogInterfaceGuiTest {
protected:
  // Replaces the four regions of the other fixture with none, leaving just the common one.
  int RegionCount() const override { return 0; }
};

void CheckAll(QListWidget& iBox, Qt::CheckState iState) {
  for (int i = 0; i < iBox.count(); ++i) iBox.item(i)->setCheckState(iState);
}

// Types into the focused field as a user does, one key at a time.
void Type(QWidget& iField, const QString& iText) {
  for (const QChar character : iText) {
    // The event carries key code 0 and the character as its text, which is what a line edit
    // inserts. Going through key events and not setText means the field's validator can refuse a
    // character.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    // sendEvent delivers at once, so the text is complete when the function returns.
    QApplication::sendEvent(&iField, &press);
  }
}

// The kind alone decides the form, its title and its pages. In the table the delay is open only to
// the outputs that send over the network; those writing files or to a database have it disabled.
TEST_F(LogInterfaceDialogsGui, EachKindGetsItsDialogWithItsTitlePagesAndDelay) {
  struct TCase {
    const char* Kind;
    // The objects that typeid refers to last for the whole program, so keeping a reference in the
    // table is sound.
    const std::type_info& Dialog;
    const char* Title;
    QStringList Pages;
    bool DelayEnabled;
  };
  const QStringList general{"General", "Item Types", "Regions", "Options"};
  const TCase cases[] = {
      {"File", typeid(TFileLogInterfaceConfigForm), "Configure Logging", general, false},
      {"SystemLogFile",
       typeid(TSystemLogFileLogInterfaceConfigForm),
       "System Log File",
       {"General", "Options"},
       false},
      {"XML", typeid(TXMLLogInterfaceConfigForm), "Configure XML file", general, false},
      {"Database", typeid(TDatabaseLogInterfaceConfigForm), "Configure Logging", general, false},
      {"HTTPGET", typeid(THTTPLogInterfaceConfigForm), "Configure Logging", general, true},
      {"HTTPPOST", typeid(THTTPLogInterfaceConfigForm), "Configure Logging", general, true},
      {"HTTPPOSTMultipart", typeid(THTTPLogInterfaceConfigForm), "Configure Logging", general, true},
      {"Shoutcast", typeid(TBaseStreamingLogInterfaceConfigForm), "Configure Logging", general, true},
      {"Icecast2", typeid(TIcecast2LogInterfaceConfigForm), "Configure Logging", general, true},
      {"TuneIn",
       typeid(TTuneInLogInterfaceConfigForm),
       "Configure TuneIn AIR API",
       {"TuneIn", "Item Types", "Regions", "Options"},
       true},
      {"Radioplayer", typeid(TRadioplayerLogInterfaceConfigForm), "Configure Radioplayer", general, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    const std::unique_ptr<TBaseLogInterfaceConfigForm> dialog = Dialog(NewOutput(c.Kind));
    ASSERT_TRUE(dialog);
    // typeid of the dereferenced pointer gives the class actually created, so a dialog of the base
    // class or of a sibling does not pass.
    EXPECT_EQ(typeid(*dialog), c.Dialog);
    EXPECT_EQ(dialog->windowTitle(), c.Title);
    EXPECT_EQ(VisiblePages(*dialog), c.Pages);
    EXPECT_EQ(dialog->udDelay->isEnabled(), c.DelayEnabled);
    // The regions are the common one and the instance's four, by name.
    ASSERT_EQ(dialog->clbRegions->count(), 5);
    EXPECT_EQ(dialog->clbRegions->item(1)->text(), "North");
    EXPECT_EQ(dialog->clbRegions->item(4)->text(), "West");
  }
}

TEST_F(LogInterfaceDialogsWithoutRegionsGui, AnInstanceWithoutRegionsShowsNoRegionsPage) {
  // The stored regions name one that this instance does not have.
  const std::unique_ptr<TBaseLogInterfaceConfigForm> dialog = Dialog(NewOutput("File", {"Regions=0, 3"}));
  EXPECT_EQ(VisiblePages(*dialog), (QStringList{"General", "Item Types", "Options"}));
  dialog->btnOkClick();
  // The dialog's output is compared with a fresh one made from the same lines: a page that is not
  // shown must not change "0, 3".
  EXPECT_TRUE(ConfigLines(NewOutput("File", {"Regions=0, 3"})) ==
              ConfigLines(Supports<ILogInterface>(dialog->Object())));
}

TEST_F(LogInterfaceDialogsGui, ANewHTTPGetStartsWithStartsAndUTF8MarkedAndNoParameters) {
  const std::unique_ptr<THTTPLogInterfaceConfigForm> dialog =
      DialogAs<THTTPLogInterfaceConfigForm>(NewOutput("HTTPGET"));
  ASSERT_TRUE(dialog);
  // With the defaults only starts trigger a request. The list items are fixed: index 0 is the
  // start, index 1 the stop.
  ASSERT_EQ(dialog->clbScope->count(), 2);
  EXPECT_EQ(dialog->clbScope->item(0)->text(), "Execute when starting an item");
  EXPECT_EQ(dialog->clbScope->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog->clbScope->item(1)->text(), "Execute when stopping an item");
  EXPECT_EQ(dialog->clbScope->item(1)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(dialog->cbUTF8Encoding->isChecked());
  EXPECT_EQ(dialog->tblParameters->rowCount(), 0);
  EXPECT_EQ(dialog->edPassword->echoMode(), QLineEdit::Password);
}

TEST_F(LogInterfaceDialogsGui, EveryDialogConfirmedUnchangedLeavesItsOutputAsItWas) {
  // Every field set away from its default; the delay counts milliseconds beyond the field's range.
  const QStringList common{"Enabled=off", "IncludeItemTypes=Music,Jingle", "Options=-",
                           "Delay=5000",  "DelayMilliseconds=on",          "Regions=0, 2-4"};
  const QStringList file{"Filename=/var/log/trevalon/%Y-%M-%D.log", "Overwrite=on", "UTF8Encoding=on"};
  const QStringList http{"BaseURL=http://127.0.0.1:8000/np",
                         "User=studio",
                         "Password=s3cret",
                         "OnStart=off",
                         "OnStop=on",
                         "UTF8Encoding=off",
                         "Param0=artist",
                         "Value0=%a",
                         "Param1=title",
                         "Value1=%b"};
  // The fields that belong to one kind alone, in the form in which the output stores them; the
  // check below compares whole lines.
  const struct {
    const char* Kind;
    QStringList Fields;
  } cases[] = {
      {"File", file + QStringList{"StartFormat=%a - %b", "StopFormat=%e"}},
      {"SystemLogFile", file + QStringList{"Categories=Error,Warning"}},
      {"XML", {"Filename=/srv/np.xml", "XMLTemplate=<np artist=\"%a\"/>", "Scope=OnStop"}},
      {"Database",
       {"URL=DriverID=SQLite;Database=/tmp/l.db", "StartStatement=insert into l values (%a)",
        "StopStatement=update l set d=%e"}},
      {"HTTPGET", http},
      {"HTTPPOST", http},
      {"HTTPPOSTMultipart", http},
      {"Shoutcast", {"URL=http://127.0.0.1:8000", "Password=hackme", "LogFormat=%a - %b"}},
      {"Icecast2",
       {"URL=http://127.0.0.1:8000", "Password=hackme", "LogFormat=%a - %b", "Mount=/live", "User=source"}},
      {"TuneIn", {"PartnerID=p1", "PartnerKey=k1", "StationID=s1"}},
      {"Radioplayer",
       {"Host=ingest.example.org", "User=u", "Password=p", "StationID=s", "ArtistFormat=%^a",
        "TitleFormat=%^b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    const Ref<ILogInterface> output = NewOutput(c.Kind, common + c.Fields);
    // The lines are taken before the dialog exists, so a change made merely by opening it is
    // noticed too.
    const QStringList before = ConfigLines(output);
    // Passwords are stored scrambled.
    for (const QString& field : c.Fields)
      if (!field.startsWith("Password=")) {
        // Makes sure that the output really took the field. A line it ignored would be missing
        // both before and after, and the comparison at the end would pass without testing it.
        EXPECT_TRUE(before.contains(field)) << field.toStdString();
      }
    const std::unique_ptr<TBaseLogInterfaceConfigForm> dialog = Dialog(output);
    ASSERT_TRUE(dialog);
    dialog->btnOkClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The complete list is compared, so entries that are added, dropped or reordered fail as well
    // as changed ones. The scrambled password is included.
    EXPECT_EQ(ConfigLines(output), before);
  }
}

TEST_F(LogInterfaceDialogsGui, SecretsAreMasked) {
  const std::unique_ptr<TTuneInLogInterfaceConfigForm> tuneIn =
      DialogAs<TTuneInLogInterfaceConfigForm>(NewOutput("TuneIn"));
  EXPECT_EQ(tuneIn->edPartnerKey->echoMode(), QLineEdit::Password);
  // The ID is no secret and stays readable; only the key beside it is masked.
  EXPECT_EQ(tuneIn->edPartnerID->echoMode(), QLineEdit::Normal);
  const std::unique_ptr<TRadioplayerLogInterfaceConfigForm> radioplayer =
      DialogAs<TRadioplayerLogInterfaceConfigForm>(NewOutput("Radioplayer"));
  EXPECT_EQ(radioplayer->edPassword->echoMode(), QLineEdit::Password);
  // Two hosts are offered in the list.
  EXPECT_EQ(radioplayer->cbHost->count(), 2);
  const std::unique_ptr<TIcecast2LogInterfaceConfigForm> icecast =
      DialogAs<TIcecast2LogInterfaceConfigForm>(NewOutput("Icecast2"));
  EXPECT_EQ(icecast->edPassword->echoMode(), QLineEdit::Password);
}

// A station set up for more regions than this start has: the ones never shown stay.
TEST_F(LogInterfaceDialogsGui, RegionsBeyondTheInstancesAreKept) {
  // The instance has the regions 0 to 4, so 6 has no row in the list.
  const Ref<ILogInterface> output = NewOutput("File", {"Regions=0, 2-4, 6"});
  const std::unique_ptr<TBaseLogInterfaceConfigForm> dialog = Dialog(output);
  QStringList checked;
  for (int i = 0; i < dialog->clbRegions->count(); ++i)
    if (dialog->clbRegions->item(i)->checkState() == Qt::Checked)
      checked.append(dialog->clbRegions->item(i)->text());
  // Row and region number agree: 0 is Common, 2 South, 3 East and 4 West. North, number 1, is not
  // in the set.
  EXPECT_EQ(checked, (QStringList{"Common", "South", "East", "West"}));
  dialog->clbRegions->item(2)->setCheckState(Qt::Unchecked);
  dialog->btnOkClick();
  // Taking away region 2 splits the run 2-4 and leaves 3-4. Region 6 is kept although the dialog
  // could not show it.
  EXPECT_TRUE(ConfigLines(output).contains("Regions=0, 3-4, 6"));
}

TEST_F(LogInterfaceDialogsGui, ClearingEveryRegionLogsNothing) {
  const QString logFile = TempPath("air.log");
  const Ref<ILogInterface> output = NewOutput("File", {"Filename=" + logFile, "StartFormat=%b", "Options=-"});
  // The output must be registered and the list active before the first start, or nothing reaches
  // the file.
  fInstance->GetLogger()->GetLogInterfaces()->Add(Ref<IInterface>(output));
  fInstance->GetLogger()->GetLogInterfaces()->SetActive(true);
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
  item->SetTitle("First");
  const auto startOnAir = [&](const QString& iUniqueID) {
    fInstance->GetLogger()->InternalStartLog(item, 0, true, iUniqueID);
    // The file may be read only after the logger has finished, hence the wait with a limit. An
    // ASSERT inside a lambda leaves just the lambda, so after a failure the test still runs on.
    ASSERT_TRUE(WaitUntilLogged(fInstance->GetLogger(), 60000));
  };
  startOnAir("{1}");
  QFile written(logFile);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // This first line proves that the output works, so the missing second one can only come from the
  // cleared regions.
  EXPECT_EQ(written.readAll(), "First\r\n");
  // A QFile that is still open cannot be opened again; closing it also makes the second read start
  // at the beginning.
  written.close();

  const std::unique_ptr<TBaseLogInterfaceConfigForm> dialog = Dialog(output);
  CheckAll(*dialog->clbRegions, Qt::Unchecked);
  dialog->btnOkClick();
  EXPECT_TRUE(output->GetRegions().none());
  // The empty set has to be written out. A missing entry would be read as the default, region 0,
  // and the output would log again after a restart.
  EXPECT_TRUE(NewOutput("File", ConfigLines(output))->GetRegions().none());
  startOnAir("{2}");
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // Still one line: the second start was filtered out.
  EXPECT_EQ(written.readAll(), "First\r\n");
}

TEST_F(LogInterfaceDialogsGui, TypedNumbersSetTheDelayAndOtherTextKeepsIt) {
  const struct {
    const char* Typed;
    int Delay;
  } cases[] = {{"12", 12}, {"ab", 7}, {"3x", 3}, {"0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    const Ref<ILogInterface> output = NewOutput("Shoutcast", {"Delay=7"});
    const std::unique_ptr<TBaseLogInterfaceConfigForm> dialog = Dialog(output);
    // The spin box does not give public access to its line edit, so it is looked up as a child.
    auto* field = dialog->udDelay->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    // With the old number selected the first accepted key replaces it; otherwise "12" would be
    // added to the 7.
    field->selectAll();
    Type(*field, QString::fromLatin1(c.Typed));
    dialog->btnOkClick();
    EXPECT_EQ(Supports<ISerializable>(output)->GetField("Delay").toInt(), c.Delay);
  }
}

TEST_F(LogInterfaceDialogsGui, TheFileButtonStartsAtTheFieldAndWritesBackOnlyWhenConfirmed) {
  // The folder has to exist, because a file dialog cannot start in one that is missing.
  QDir().mkpath(TempPath("logs"));
  const QString typed = TempPath("logs/air.log");
  const QString chosen = TempPath("logs/other.log");
  const std::unique_ptr<TFileLogInterfaceConfigForm> dialog =
      DialogAs<TFileLogInterfaceConfigForm>(NewOutput("File", {"Filename=" + typed}));
  QString start, title;
  QStringList filters;
  // Registered before the click, since click returns only after the dialog has closed. The handler
  // copies what it needs to outer variables because the dialog may be gone when they are compared.
  AnswerNextModal([&](QWidget* iDialog) {
    auto* files = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_TRUE(files);
    start = files->directory().absolutePath();
    title = files->windowTitle();
    filters = files->nameFilters();
    files->reject();
  });
  dialog->btnFilename->click();
  EXPECT_EQ(start, QDir(TempPath("logs")).absolutePath());
  EXPECT_EQ(title, "Select File");
  EXPECT_EQ(filters, QStringList{"All Files (*)"});
  // Cancelling leaves the typed name as it was.
  EXPECT_EQ(dialog->edFilename->text(), typed);

  AnswerNextModal([&](QWidget* iDialog) {
    auto* files = static_cast<QFileDialog*>(iDialog);
    files->selectFile(chosen);
    // accept is protected in QFileDialog; calling it by name through the meta-object still reaches
    // it.
    QMetaObject::invokeMethod(files, "accept");
  });
  dialog->btnFilename->click();
  EXPECT_EQ(dialog->edFilename->text(), chosen);
}

TEST_F(LogInterfaceDialogsGui, TheXMLFileButtonSavesAnXMLFile) {
  const std::unique_ptr<TXMLLogInterfaceConfigForm> dialog =
      DialogAs<TXMLLogInterfaceConfigForm>(NewOutput("XML"));
  const QString chosen = TempPath("nowplaying");
  // Starts with the opposite of the expected mode, so the check cannot pass if the handler never
  // ran.
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QStringList filters;
  AnswerNextModal([&](QWidget* iDialog) {
    auto* files = static_cast<QFileDialog*>(iDialog);
    mode = files->acceptMode();
    filters = files->nameFilters();
    files->selectFile(chosen);
    QMetaObject::invokeMethod(files, "accept");
  });
  dialog->btnFilename->click();
  EXPECT_EQ(mode, QFileDialog::AcceptSave);
  EXPECT_EQ(filters, QStringList{"XML File (*.xml)"});
  // The name was chosen without an extension, and the dialog adds the one of its filter.
  EXPECT_EQ(dialog->edFilename->text(), chosen + ".xml");
}

TEST_F(LogInterfaceDialogsGui, ParameterRowsAreAddedEditedDeletedAndNamelessOnesDropped) {
  const Ref<ILogInterface> output =
      NewOutput("HTTPPOST", {"Param0=artist", "Value0=%a", "Param1=title", "Value1=%b", "Param2=old",
                             "Value2=1", "Param3=album", "Value3=%l"});
  const std::unique_ptr<THTTPLogInterfaceConfigForm> dialog = DialogAs<THTTPLogInterfaceConfigForm>(output);
  QTableWidget& table = *dialog->tblParameters;
  ASSERT_EQ(table.rowCount(), 4);
  EXPECT_EQ(table.item(1, 0)->text(), "title");
  EXPECT_EQ(table.item(1, 1)->text(), "%b");
  EXPECT_EQ(table.actions(), (QList<QAction*>{dialog->acAddParameter, dialog->acDeleteParameter}));
  EXPECT_EQ(dialog->acDeleteParameter->shortcut(), QKeySequence(Qt::Key_Delete));

  table.item(1, 1)->setText("%^b");  // edited
  // Deleting works on the selected row. "album" moves up from row 3 to row 2, which the next steps
  // rely on.
  table.selectRow(2);
  dialog->acDeleteParameter->trigger();  // "old" deleted
  table.item(2, 0)->setText(" ");        // "album" loses its name
  // A new row goes in behind the current one, so this decides that it becomes row 3.
  table.setCurrentCell(2, 0);
  dialog->acAddParameter->trigger();  // a new row after it
  ASSERT_EQ(table.rowCount(), 4);
  table.item(3, 0)->setText("station=");
  table.item(3, 1)->setText("One FM");
  // A name with "=" would come back as another name and value: the dialog says so and stays open.
  QString message;
  // The box appears inside btnOkClick and would block there, so its answer is set up first.
  AnswerNextModal([&message](QWidget* iBox) {
    message = DialogText(iBox);
    ClickButton(iBox, "OK");
  });
  dialog->btnOkClick();
  EXPECT_EQ(message, "A parameter name cannot contain \"=\".");
  // The cursor is put on the row with the bad name.
  EXPECT_EQ(table.currentRow(), 3);
  // Still the four original parameters. Had the table been written, the nameless row would have
  // been dropped and three would remain.
  EXPECT_EQ(Supports<IBaseHTTPLogInterface>(output)->GetParameters()->GetCount(), 4);
  table.item(3, 0)->setText("station");
  dialog->btnOkClick();

  // "old" was deleted and "album" is dropped because its name is only a blank. The others keep the
  // order of the table.
  EXPECT_EQ(Supports<IBaseHTTPLogInterface>(output)->GetParameters()->GetText(),
            "artist=%a\r\ntitle=%^b\r\nstation=One FM\r\n");
}

}  // namespace
