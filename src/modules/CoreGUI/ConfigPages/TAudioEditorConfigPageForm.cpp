/*
 * Edits the program path and the parameters of an external audio editor as two plain texts. The
 * constructor builds the fields, FormCreate fills them from the instance's configuration, and Save
 * writes them back under the same section and keys. The texts are not checked on the way.
 */
#include "modules/CoreGUI/ConfigPages/TAudioEditorConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kAudioEditorSection = QStringLiteral("AudioEditor");

}  // namespace

const TConfigPageFormClass& TAudioEditorConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TAudioEditorConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TAudioEditorConfigPageForm"), {ClassIDAttribute(QStringLiteral("AudioEditorConfigPage"))});
  return info;
}

QString TAudioEditorConfigPageForm::GetPath() {
  // The backslash separates the levels of the page tree. The first part has to match the one used
  // by the other pages of that group, such as the auto cue page, for them to share a parent.
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Audio Editor");
}

TAudioEditorConfigPageForm::TAudioEditorConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* group = new QGroupBox(Translate("Audio Editor"), pnlMain);
  // Programs here carry no ".exe": any existing file may be chosen.
  QWidget* executable = NewFileField(group, "edExecutable", Translate("Path to executable:"),
                                     Translate("Any file") + QStringLiteral("|*.*"), true, edExecutable);
  edParameters = new QLineEdit(group);
  edParameters->setObjectName(QStringLiteral("edParameters"));
  auto* form = new QFormLayout(group);
  form->addRow(Translate("Path to executable:"), executable);
  form->addRow(Translate("Parameters:"), edParameters);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(group);
  // The stretch takes up the spare height and keeps the group at the top.
  layout->addStretch();
}

void TAudioEditorConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  edExecutable->setText(config.ReadString(kInstanceCategory, kAudioEditorSection, QStringLiteral("Executable"), {}));
  // With no stored entry the field shows the quoted placeholder, and the next Save stores it as a
  // value like any other.
  edParameters->setText(config.ReadString(kInstanceCategory, kAudioEditorSection, QStringLiteral("Parameters"),
                                          QStringLiteral("\"$FILENAME\"")));
}

void TAudioEditorConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  IConfiguration& config = *Instance()->GetConfig();
  // Both texts are written even if unchanged; an emptied field is stored as empty text.
  config.WriteString(kInstanceCategory, kAudioEditorSection, QStringLiteral("Executable"), edExecutable->text());
  config.WriteString(kInstanceCategory, kAudioEditorSection, QStringLiteral("Parameters"), edParameters->text());
}
