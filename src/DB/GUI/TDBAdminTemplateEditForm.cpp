/*
 * Lets the user edit one hour template on two tabs, in two different ways. The embedded page on
 * the second tab works on the template itself from SetList on, while the fields of the first tab
 * are filled once by the constructor and read back only by btnOkClick. The embedded page also
 * answers whether the user is a manager, which decides if those fields and OK can be used. The
 * option list is tied to the option type by row number, both when it is filled and when it is
 * read.
 */
#include "DB/GUI/TDBAdminTemplateEditForm.h"

#include "DB/GUI/TDBTemplateTreeView.h"
#include "DB/GUI/TEditDBTemplateForm.h"
#include "DB/IDBTemplate.h"

#include "GUI/DialogButtons.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Tools/FileFilters.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Two things must exist before the access check near the end: the embedded page, which is asked
// for the user's level, and btnOk, which is among the controls being disabled.
TDBAdminTemplateEditForm::TDBAdminTemplateEditForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                   const Ref<IDBConnection>& iDatabase,
                                                   const Ref<IDBTemplate>& iTemplate, bool iIsNew)
    : TBaseInstanceForm(iOwner, iInstance),
      pcMain(new QTabWidget(this)),
      tsGeneral(new QWidget(pcMain)),
      tsItems(new QWidget(pcMain)),
      edName(new QLineEdit(tsGeneral)),
      memDescription(new QPlainTextEdit(tsGeneral)),
      edPostprocessingScript(new QLineEdit(tsGeneral)),
      btnSelectPostprocessingScript(new QPushButton(QStringLiteral("..."), tsGeneral)),
      clbOptions(new QListWidget(tsGeneral)),
      fDatabase(iDatabase),
      fTemplate(iTemplate),
      fIsNew(iIsNew) {
  setObjectName(QStringLiteral("DBAdminTemplateEditForm"));
  setWindowTitle(Translate("Edit Hour Template"));
  resize(900, 650);
  edName->setObjectName(QStringLiteral("edName"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain, 1);
  pcMain->addTab(tsGeneral, Translate("General"));
  pcMain->addTab(tsItems, Translate("Items"));

  auto* general = new QVBoxLayout(tsGeneral);
  auto* gbGeneral = new QGroupBox(Translate("General"), tsGeneral);
  auto* form = new QFormLayout(gbGeneral);
  form->addRow(Translate("Name:"), edName);
  form->addRow(Translate("Description:"), memDescription);
  general->addWidget(gbGeneral);
  auto* gbScript = new QGroupBox(Translate("Postprocessing Script"), tsGeneral);
  auto* script = new QHBoxLayout(gbScript);
  script->addWidget(edPostprocessingScript, 1);
  script->addWidget(btnSelectPostprocessingScript);
  general->addWidget(gbScript);
  auto* gbOptions = new QGroupBox(Translate("Options"), tsGeneral);
  (new QVBoxLayout(gbOptions))->addWidget(clbOptions);
  general->addWidget(gbOptions, 1);
  connect(btnSelectPostprocessingScript, &QPushButton::clicked, this, [this] { btnSelectPostprocessingScriptClick(); });

  auto* buttons = AddOKCancelButtons(*this, *layout, ShowingErrors([this] { btnOkClick(); }));
  btnOk = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);

  fEditForm = TEditDBTemplateForm::Create(tsItems, iInstance, iDatabase);
  auto* items = new QVBoxLayout(tsItems);
  items->setContentsMargins(0, 0, 0, 0);
  items->addWidget(fEditForm);
  fEditForm->SetList(fTemplate);
  fEditForm->show();

  edName->setText(fTemplate->GetName());
  memDescription->setPlainText(fTemplate->GetDescription());
  edPostprocessingScript->setText(fTemplate->GetPostprocessingScript());
  const TDBTemplateOptions options = fTemplate->GetOptions();
  // Row n of the list has to be option n, because btnOkClick casts the row number back to the
  // option. The loop therefore adds one row for every value, including those that are not set, and
  // relies on kValues running from 0 without gaps.
  for (const TDBTemplateOption option : TEnumTraits<TDBTemplateOption>::kValues) {
    auto* entry = new QListWidgetItem(TEnum<TDBTemplateOption>::ToCaption(option), clbOptions);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(options.Contains(option) ? Qt::Checked : Qt::Unchecked);
  }
  // A template that has no name yet keeps the plain title set above.
  if (!fTemplate->GetName().isEmpty())
    setWindowTitle(FormatText(Translate("Edit Hour Template - %s"), {fTemplate->GetName()}));
  // Cancel is not in the list, so a user below manager level can still close the dialog with it.
  // The element type of the initializer list is spelled out because the pointers have different
  // types and none could be deduced.
  if (!fEditForm->IsManager()) {
    for (QWidget* control : std::initializer_list<QWidget*>{btnOk, edName, memDescription, edPostprocessingScript,
                                                            btnSelectPostprocessingScript})
      control->setEnabled(false);
    clbOptions->setEnabled(false);
  }
  pcMain->setCurrentWidget(fIsNew ? tsGeneral : tsItems);
}

// The page is deleted while fTemplate and fDatabase are still held; the QWidget base destructor
// would delete it only after these members are gone.
TDBAdminTemplateEditForm::~TDBAdminTemplateEditForm() {
  delete fEditForm;
}

// Starts at the script entered so far. The result goes into the text field only and reaches the
// template with OK; on cancel the field keeps its text.
void TDBAdminTemplateEditForm::btnSelectPostprocessingScriptClick() {
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(DialogFilterToNameFilters(GetScriptFileFilter()));
  dialog.selectFile(edPostprocessingScript->text());
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edPostprocessingScript->setText(dialog.selectedFiles().first());
}

void TDBAdminTemplateEditForm::btnOkClick() {
  // A choice still open in a drop-down of the list counts.
  fEditForm->TemplateView()->EndEditNode();
  // The name is checked before the first setter, so a refused OK leaves the General values of the
  // template as they were. EndEditNode has already run by then, so an open choice is closed even
  // if OK is refused.
  if (edName->text().isEmpty()) {
    ShowMessage(Translate("You must enter a name."));
    return;
  }
  fTemplate->SetName(edName->text());
  fTemplate->SetDescription(memDescription->toPlainText());
  fTemplate->SetPostprocessingScript(edPostprocessingScript->text());
  // The set starts empty and takes in just the checked rows, so an option the user has unchecked
  // is dropped. Row 2, if checked, adds TDBTemplateOption(2).
  TDBTemplateOptions options;
  for (int i = 0; i < clbOptions->count(); ++i)
    if (clbOptions->item(i)->checkState() == Qt::Checked) options.Include(TDBTemplateOption(i));
  fTemplate->SetOptions(options);
  accept();
}
