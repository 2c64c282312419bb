/*
 * Drives the file recorder's configuration dialogs as a user would and compares what their widgets
 * show with what reaches the edited objects. Each test builds a configuration or action, obtains
 * its dialog through Dialog(), casts it with As() to reach its widgets, then types, clicks and
 * reads the object back. The dialogs are never run modally themselves; clicking their buttons
 * directly is enough. Dialogs that they open in turn do block, so the answer to each has to be
 * registered with AnswerNextModal before the click that opens it.
 */
#include "ModalAnswer.h"
#include "TFileRecorderGuiTest.h"

#include "modules/Audio/GUI/TBassFileEncoderSettingsConfigForm.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IFileEncoder.h"
#include "modules/FileRecorder/GUI/TFileRecorderActionConfigForms.h"
#include "modules/FileRecorder/GUI/TFileRecorderTaskConfigConfigForm.h"
#include "modules/FileRecorder/TFileRecorderActions.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TEnum.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

class FileRecorderDialogsGui : public TFileRecorderGuiTest {
protected:
  // The dialog the factory chooses for the object.
  std::unique_ptr<TBaseConfigForm> Dialog(const Ref<IInterface>& iObject) {
    // The form class is looked up from the object's adapter instead of being named here, so the
    // tests also cover which dialog is registered for which object. An object without an adapter
    // gives an empty pointer, which the callers catch with ASSERT_TRUE.
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), iObject);
    if (!adapter) return {};
    const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
    // The unique_ptr owns the dialog, since it is created without a parent that would delete it.
    return std::unique_ptr<TBaseConfigForm>(dialogClass.CreateDialog(nullptr, nullptr, iObject, Instance()));
  }
  template <class T>
  static T& As(const std::unique_ptr<TBaseConfigForm>& iDialog) {
    // The dynamic_cast makes a wrongly registered dialog class show up as a failed expectation on
    // the type.
    T* typed = dynamic_cast<T*>(iDialog.get());
    EXPECT_NE(typed, nullptr);
    return *typed;
  }
};

// The input is shown clamped to the list and saved as the item's number; the duration shows empty
// for 0 and saves 0 for text that is no number.
TEST_F(FileRecorderDialogsGui, TheTaskDialogClampsTheInputAndReadsTheDuration) {
  // One row of the table: the stored values, what the dialog shows for them, the text typed over
  // the duration and the duration stored after OK. The saved input has no field, because it
  // follows from ShownIndex.
  struct TCase {
    const char* Name;
    int Input;
    int Duration;
    int ShownIndex;
    QString ShownDuration;
    QString TypedDuration;
    int SavedDuration;
  };
  // Input numbers count from 1 and list indexes from 0. Input 0 is shown at index 0 and saved as
  // 1, input 9 is shown at index 7 and saved as 8, and input 3 is shown at index 2 and comes back
  // unchanged.
  const TCase cases[] = {{"below the list", 0, 0, 0, "", "", 0},
                         {"above the list", 9, 0, 7, "", "abc", 0},
                         {"an hour", 3, 120, 2, "120", "3600", 3600}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<IFileRecorderTaskConfig> config = Config(TempPath("x.wav"));
    config->SetInputNumber(c.Input);
    config->SetDuration(c.Duration);
    const auto dialog = Dialog(config);
    ASSERT_TRUE(dialog);
    auto& form = As<TFileRecorderTaskConfigConfigForm>(dialog);
    EXPECT_EQ(form.cbInputNumber->count(), 8);
    EXPECT_EQ(form.cbInputNumber->itemText(7), "File Recorder Input 8");
    EXPECT_EQ(form.cbInputNumber->currentIndex(), c.ShownIndex);
    EXPECT_EQ(form.edDuration->text(), c.ShownDuration);
    // The duration is replaced after the shown text was checked, so one pass covers both
    // directions: 120 is displayed, then 3600 is typed and stored.
    form.edDuration->setText(c.TypedDuration);
    form.btnOk->click();
    // The input was not touched in the dialog, so OK alone writes the clamped number back, even
    // where the configuration held 0 or 9.
    EXPECT_EQ(config->GetInputNumber(), c.ShownIndex + 1);
    EXPECT_EQ(config->GetDuration(), c.SavedDuration);
  }
}

// With the default format the summary is empty and the file dialog proposes the default settings'
// extension in the recorder's folder; choosing Ogg in the format dialog specifies the format and
// gives both file names its extension. The configuration changes only with OK.
TEST_F(FileRecorderDialogsGui, TheFormatDecidesTheFileNamesExtension) {
  const QString folder = TempPath("recordings");
  ASSERT_TRUE(QDir().mkpath(folder));
  // The folder has to be configured before the file button is clicked, as the file dialog is
  // expected to start there.
  fInstance->GetConfig()->WriteString("defaultdirectories", "DefaultDirectories",
                                      TEnum<TDefaultDirectory>::ToKey(ddFileRecorder), folder);
  const Ref<IFileRecorderTaskConfig> config = Config(TempPath("x.wav"));
  // Config() switches the override on and sets WAV16. Turning the override off makes the dialog
  // open on the default format, while WAV16 stays in the encoder settings and is checked again
  // further down.
  config->SetEncoderSettingsOverride(false);
  config->SetCopyFilename(TempPath("copies/x.wav"));
  const auto dialog = Dialog(config);
  ASSERT_TRUE(dialog);
  auto& form = As<TFileRecorderTaskConfigConfigForm>(dialog);
  EXPECT_TRUE(form.rbDefaultFormat->isChecked());
  EXPECT_EQ(form.edFormat->text(), "");

  QString suffix;
  QString directory;
  QString title;
  // The handler runs while click() is still blocked in the file dialog, so it copies what it needs
  // into locals that outlive that dialog. Rejecting must leave the typed name as it was.
  AnswerNextModal([&](QWidget* iDialog) {
    auto* files = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_TRUE(files);
    suffix = files->defaultSuffix();
    directory = files->directory().absolutePath();
    title = files->windowTitle();
    files->reject();
  });
  // A bare name starts in the recorder's folder.
  form.edCopyFilename->setText("x.wav");
  form.btnCopyFilename->click();
  EXPECT_EQ(title, "Select Output File");
  EXPECT_EQ(suffix, GetBassAudioModule(Instance())->GetDefaultFileEncoderSettings()->GetExtension());
  EXPECT_EQ(directory, QDir(folder).absolutePath());
  EXPECT_EQ(form.edCopyFilename->text(), "x.wav");
  // The full path is put back so that the change of format has a copy name with a folder to work
  // on: copies/x.wav has to become copies/x.ogg.
  form.edCopyFilename->setText(TempPath("copies/x.wav"));

  // The combo box index is set from the enum value, so this relies on the formats being listed in
  // enum order.
  AnswerNextModal([](QWidget* iDialog) {
    auto* format = dynamic_cast<TBassFileEncoderSettingsConfigForm*>(iDialog);
    ASSERT_TRUE(format);
    format->cbAudioFormat->setCurrentIndex(effOgg);
    format->btnOk->click();
  });
  form.btnFormat->click();
  EXPECT_TRUE(form.rbSpecifyFormat->isChecked());
  EXPECT_EQ(form.edFilename->text(), TempPath("x.ogg"));
  EXPECT_EQ(form.edCopyFilename->text(), TempPath("copies/x.ogg"));
  EXPECT_TRUE(form.edFormat->text().startsWith("Ogg")) << qPrintable(form.edFormat->text());
  // Both file name fields already end in .ogg here, yet the configuration still holds WAV16
  // without an override, because OK has not been clicked.
  EXPECT_EQ(config->GetEncoderSettings()->GetAudioFormat(), effWAV16);
  EXPECT_FALSE(config->GetEncoderSettingsOverride());

  // The second file dialog has to propose the extension of the format just chosen, no longer that
  // of the default settings.
  AnswerNextModal([&](QWidget* iDialog) {
    auto* files = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_TRUE(files);
    suffix = files->defaultSuffix();
    files->reject();
  });
  form.btnFilename->click();
  EXPECT_EQ(suffix, "ogg");
  form.btnOk->click();
  EXPECT_TRUE(config->GetEncoderSettingsOverride());
  EXPECT_EQ(config->GetEncoderSettings()->GetAudioFormat(), effOgg);
  EXPECT_EQ(config->GetFilename(), TempPath("x.ogg"));
}

// The start action's dialog embeds the task dialog on "Recording" over a clone: Cancel leaves the
// action's configuration as it was, OK hands the clone back. The stop action edits its ID.
TEST_F(FileRecorderDialogsGui, TheActionDialogsEditTheirActions) {
  const auto start = MakeRef<TFileRecorderStartAction>(Instance());
  start->GetTaskConfig()->SetFilename(TempPath("news.wav"));
  // Cancel goes first, so the OK pass starts from an unchanged action. Each pass opens a new
  // dialog on the same action.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    const auto dialog = Dialog(start);
    ASSERT_TRUE(dialog);
    auto& form = As<TFileRecorderStartActionConfigForm>(dialog);
    EXPECT_EQ(form.pcMain->tabText(0), "Recording");
    auto* task = dynamic_cast<TFileRecorderTaskConfigConfigForm*>(form.TaskConfigForm());
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->GetEmbedded());
    EXPECT_EQ(task->edFilename->text(), TempPath("news.wav"));
    task->edFilename->setText(TempPath("changed.wav"));
    task->edRecordingID->setText("news");
    // The configuration is fetched from the action again for each check instead of being kept,
    // because OK may replace the object. Before a button is clicked, the typed name must not have
    // reached it.
    EXPECT_EQ(start->GetTaskConfig()->GetFilename(), TempPath("news.wav"));
    (confirm ? form.btnOk : form.btnCancel)->click();
    EXPECT_EQ(start->GetTaskConfig()->GetFilename(), TempPath(confirm ? "changed.wav" : "news.wav"));
    EXPECT_EQ(start->GetTaskConfig()->GetRecordingID(), confirm ? "news" : "");
    // Restores the name after the Cancel pass, so a failure there does not also upset the OK pass,
    // which expects to find news.wav.
    if (!confirm) start->GetTaskConfig()->SetFilename(TempPath("news.wav"));
  }

  const auto stop = MakeRef<TFileRecorderStopAction>(Instance());
  const auto dialog = Dialog(stop);
  ASSERT_TRUE(dialog);
  auto& form = As<TFileRecorderStopActionConfigForm>(dialog);
  form.edRecordingID->setText("news");
  form.btnOk->click();
  EXPECT_EQ(stop->GetRecordingID(), "news");
}
