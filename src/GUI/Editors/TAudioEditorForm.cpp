/*
 * Starts an external audio editor on a file and waits in a modal window until the file changes.
 * The constructor notes the file's state, starts the timer and then the editor; CheckFile compares
 * the state on each tick and frees the OK button at the first difference. The result of the dialog
 * is what EditInAudioEditor returns.
 */
#include "GUI/Editors/TAudioEditorForm.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/CommandLine.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kAudioEditorSection = QStringLiteral("AudioEditor");
const QString kFilenamePlaceholder = QStringLiteral("$FILENAME");

// Reads the setting afresh on each call, so a changed configuration applies to the next edit.
QString ReadAudioEditorSetting(IInstanceData& iInstance, const QString& iKey, const QString& iDefault = {}) {
  return iInstance.GetConfig()->ReadString(kInstanceCategory, kAudioEditorSection, iKey, iDefault);
}

}  // namespace

QStringList AudioEditorArguments(const QString& iParameters, const QString& iFilename) {
  // Splitting comes before the replacement. Parameters of -open "$FILENAME" with the file C:\My
  // Songs\a.wav give two arguments, -open and the whole path; the other way round, a space or
  // quote in the path could split it.
  QStringList arguments = SplitCommandLine(iParameters);
  for (QString& argument : arguments) argument.replace(kFilenamePlaceholder, iFilename);
  return arguments;
}

bool EditInAudioEditor(const Ref<IInstanceData>& iInstance, const QString& iFilename) {
  // Checked before the window is made, so that a station without an editor gets a message and not
  // a window that can only be cancelled.
  if (ReadAudioEditorSetting(*iInstance, QStringLiteral("Executable")).isEmpty()) {
    ShowMessage(Translate("Please set up the audio editor in the configuration first."));
    return false;
  }
  TAudioEditorForm form(nullptr, iFilename, iInstance);
  return form.exec() == QDialog::Accepted;
}

const TFormClass& TAudioEditorForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TAudioEditorForm, TBaseInstanceForm>(
      QStringLiteral("TAudioEditorForm"), {ClassDescriptionAttribute(QStringLiteral("Edit Audio"))});
  return info;
}

TAudioEditorForm::TAudioEditorForm(QWidget* iOwner, const QString& iFilename, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      pnlStatus(new QLabel(Translate("Waiting for file to change..."), this)),
      btnOk(new QPushButton(Translate("OK"), this)),
      btnCancel(new QPushButton(Translate("Cancel"), this)),
      timCheck(new QTimer(this)),
      fFilename(iFilename) {
  setWindowTitle(Translate("Edit Audio"));
  resize(376, 105);
  auto* layout = new QVBoxLayout(this);
  pnlStatus->setAlignment(Qt::AlignCenter);
  pnlStatus->setWordWrap(true);
  layout->addWidget(pnlStatus, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // Stays disabled until CheckFile sees a change, so the dialog cannot be accepted for an
  // untouched file.
  btnOk->setEnabled(false);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  timCheck->setInterval(500);
  connect(timCheck, &QTimer::timeout, this, [this] { CheckFile(); });
  try {
    // The state has to be noted before the editor starts, or a quick save could become part of the
    // old state and never show up as a change. If this raises, neither the timer nor the editor is
    // started.
    fOldProps = ReadFileProperties();
    timCheck->start();
    StartEditor();
  } catch (const Exception& error) {
    // Only Cancel is left.
    timCheck->stop();
    pnlStatus->setText(FormatText(Translate("Error: %s"), {error.Message()}));
  }
}

TAudioEditorForm::TFileProperties TAudioEditorForm::ReadFileProperties() const {
  QFile file;
  // Opening the file shows that it is a regular file that can be read now; the size then comes
  // from the open file.
  OpenRegularFileOrRaise(file, fFilename);
  TFileProperties properties;
  properties.Size = file.size();
  const QDateTime modified = QFileInfo(fFilename).lastModified();
  // Without a valid time an edit that keeps the size would go unnoticed, so this counts as a
  // failure.
  if (!modified.isValid()) throw Exception(Translate("Unable to determine file modification date."));
  properties.Modified = QDateTimeToDateTime(modified);
  return properties;
}

void TAudioEditorForm::StartEditor() {
  const QString executable = ReadAudioEditorSetting(*Instance(), QStringLiteral("Executable"));
  // Without stored parameters the file name is the sole argument.
  const QString parameters =
      ReadAudioEditorSetting(*Instance(), QStringLiteral("Parameters"), QLatin1Char('"') + kFilenamePlaceholder + QLatin1Char('"'));
  // Started directly, without a shell, and not waited for: the editor outlives this window.
  if (!QProcess::startDetached(executable, AudioEditorArguments(parameters, fFilename)))
    throw Exception(Translate("Failed starting audio editor"));
}

void TAudioEditorForm::CheckFile() {
  TFileProperties properties;
  // Raising here would leave the timer's slot, so the failure ends within the tick and fOldProps
  // stays as it was.
  try {
    properties = ReadFileProperties();
  } catch (const Exception&) {
    // The editor may still hold the file; the next tick looks again.
    return;
  }
  // Either difference is enough: a save of the same length still has a new modification time.
  if (properties == fOldProps) return;
  // One change is enough; from here on the window waits for the user and no longer looks at the
  // file.
  timCheck->stop();
  pnlStatus->setText(Translate("File was modified, click OK to save."));
  btnOk->setEnabled(true);
}
