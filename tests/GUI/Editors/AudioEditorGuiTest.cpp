#include "GUI/Editors/TAudioEditorForm.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/TInstanceTest.h"

#include "ModalAnswer.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

const QString kWaiting = QStringLiteral("Waiting for file to change...");
const QString kModified = QStringLiteral("File was modified, click OK to save.");

}  // namespace

// The audio editor is a script that writes the arguments it was given, each ended by a zero byte,
// into "<script>.args" (renamed into place, so a file there is complete).
class AudioEditorGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    WriteTempFile("config/Trevalon.ini", "");
    CreateInstance()->Initialize();
    fEditor = TempPath("editor.sh");
    WriteTempFile("editor.sh", "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
    QFile::setPermissions(fEditor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    fAudio = TempPath(QStringLiteral("a\" -x \"b.wav"));
    WriteTempFile(QStringLiteral("a\" -x \"b.wav"), "RIFF....WAVE");
    // A modification time in the past, so that a change shows however coarse the file system's is.
    SetModified(fAudio, QDateTime::currentDateTime().addSecs(-60));
  }

  void SetUpEditor(const QString& iExecutable, const QString* iParameters = nullptr) {
    fInstance->GetConfig()->WriteString("Trevalon", "AudioEditor", "Executable", iExecutable);
    if (iParameters) fInstance->GetConfig()->WriteString("Trevalon", "AudioEditor", "Parameters", *iParameters);
  }

  static void SetModified(const QString& iFile, const QDateTime& iTime) {
    QFile file(iFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(iTime, QFileDevice::FileModificationTime));
  }

  // The arguments the editor got, once it has written them; fails after a minute without.
  QStringList RecordedArguments() {
    const QString record = fEditor + ".args";
    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(record) && !deadline.hasExpired()) QThread::msleep(10);
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "the editor did not start";
      return {};
    }
    QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
    arguments.removeLast();
    QFile::remove(record);
    return arguments;
  }

  QString fEditor;
  QString fAudio;
};

TEST_F(AudioEditorGui, WithoutAnEditorItAsksToSetOneUp) {
  QString shown;
  AnswerNextModal([&](QWidget* iDialog) {
    shown = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  EXPECT_FALSE(EditInAudioEditor(Ref<IInstanceData>(fInstance), fAudio));
  EXPECT_EQ(shown, "Please set up the audio editor in the configuration first.");
}

// The file name reaches the editor as one argument wherever "$FILENAME" stands, whatever quotes
// and blanks it holds; the rest of the parameters split as a command line.
TEST_F(AudioEditorGui, TheFileNameIsOneWholeArgument) {
  const QString* defaultParameters = nullptr;
  const QString around = QStringLiteral("-open \"$FILENAME\" --title \"two words\"");
  const QString bare = QStringLiteral("--input=$FILENAME");
  const QString without = QStringLiteral("-new");
  const std::pair<const QString*, QStringList> cases[] = {
      {defaultParameters, {fAudio}},
      {&around, {"-open", fAudio, "--title", "two words"}},
      {&bare, {"--input=" + fAudio}},
      {&without, {"-new"}},
  };
  for (const auto& [parameters, expected] : cases) {
    SetUpEditor(fEditor, parameters);
    TAudioEditorForm form(nullptr, fAudio, Ref<IInstanceData>(fInstance));
    EXPECT_EQ(RecordedArguments(), expected) << (parameters ? parameters->toStdString() : "default");
    EXPECT_EQ(form.pnlStatus->text(), kWaiting);
  }
}

// The window notices a change of size or of modification time, nothing else; a file it cannot read
// for a moment is looked at again.
TEST_F(AudioEditorGui, AChangeOfSizeOrTimeEnablesOK) {
  SetUpEditor(fEditor);
  const QDateTime stored = QFileInfo(fAudio).lastModified();
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    bool Noticed;
  };
  const TCase cases[] = {
      {"saved unchanged", [&] {
         WriteTempFile(QStringLiteral("a\" -x \"b.wav"), "RIFF....WAVE");
         SetModified(fAudio, stored);
       }, false},
      {"held by the editor", [&] { QFile::rename(fAudio, fAudio + ".held"); }, false},
      {"same size, new time", [&] { SetModified(fAudio, stored.addSecs(30)); }, true},
      {"new size, same time", [&] {
         WriteTempFile(QStringLiteral("a\" -x \"b.wav"), "RIFF....WAVEdata");
         SetModified(fAudio, stored);
       }, true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    WriteTempFile(QStringLiteral("a\" -x \"b.wav"), "RIFF....WAVE");
    SetModified(fAudio, stored);
    TAudioEditorForm form(nullptr, fAudio, Ref<IInstanceData>(fInstance));
    RecordedArguments();
    EXPECT_TRUE(form.timCheck->isActive());
    EXPECT_EQ(form.timCheck->interval(), 500);
    test.Change();
    form.CheckFile();
    EXPECT_EQ(form.btnOk->isEnabled(), test.Noticed);
    EXPECT_EQ(form.pnlStatus->text(), test.Noticed ? kModified : kWaiting);
    EXPECT_EQ(form.timCheck->isActive(), !test.Noticed);
    QFile::rename(fAudio + ".held", fAudio);
  }
}

// A file that cannot be inspected or an editor that cannot start leaves only Cancel.
TEST_F(AudioEditorGui, FailuresShowInTheWindow) {
  const std::pair<QString, QString> cases[] = {
      {TempPath("no-such-editor"), "Error: Failed starting audio editor"},
      {fEditor, ""},
  };
  for (const auto& [executable, status] : cases) {
    SetUpEditor(executable);
    const QString file = status.isEmpty() ? TempPath("missing.wav") : fAudio;
    TAudioEditorForm form(nullptr, file, Ref<IInstanceData>(fInstance));
    if (status.isEmpty())
      EXPECT_TRUE(form.pnlStatus->text().startsWith("Error: ")) << form.pnlStatus->text().toStdString();
    else
      EXPECT_EQ(form.pnlStatus->text(), status);
    EXPECT_FALSE(form.btnOk->isEnabled());
    EXPECT_FALSE(form.timCheck->isActive());
  }
}

// OK after the change is the caller's true; Cancel is false.
TEST_F(AudioEditorGui, TheCallerLearnsWhetherTheChangeWasConfirmed) {
  SetUpEditor(fEditor);
  for (const bool confirm : {true, false}) {
    AnswerNextModal([&](QWidget* iDialog) {
      auto* form = dynamic_cast<TAudioEditorForm*>(iDialog);
      ASSERT_NE(form, nullptr);
      SetModified(fAudio, QDateTime::currentDateTime().addSecs(confirm ? 5 : 10));
      form->CheckFile();
      (confirm ? form->btnOk : form->btnCancel)->click();
    });
    EXPECT_EQ(EditInAudioEditor(Ref<IInstanceData>(fInstance), fAudio), confirm);
    RecordedArguments();
  }
}
