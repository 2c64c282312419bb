/*
 * Lets the user choose one template of each kind for a slot, starting from the templates assigned
 * to that slot. The constructor fills one list per kind and keeps the template lists in fInfo,
 * where GetTemplateID later looks up the chosen ID. UpdateOk ties the OK button to the hour
 * template, the one kind that cannot be left out.
 */
#include "DB/GUI/TDBSelectTemplatesForm.h"

#include "DB/DBSchedulerParameters.h"

#include "GUI/DialogButtons.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IDBConnection.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The list index of a template: its position in the template list.
constexpr int kSelectTemplateIndexRole = Qt::UserRole;

}  // namespace

TDBSelectTemplatesForm::TDBSelectTemplatesForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                               const Ref<IDBConnection>& iDatabase, TDateTime iSlot, int iSubPlaylist)
    : TBaseDBForm(iOwner, iInstance, iDatabase), pnlTemplates(new QWidget(this)), fSlot(iSlot),
      fSubPlaylist(iSubPlaylist) {
  setObjectName(QStringLiteral("DBSelectTemplatesForm"));
  setWindowTitle(Translate("Select Templates"));
  resize(720, 420);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlTemplates, 1);
  auto* buttons = AddOKCancelButtons(*this, *layout);
  btnOk = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);
  auto* grid = new QGridLayout(pnlTemplates);
  const TDateTime weekReference =
      SchedulerWeekReference(fDatabase->GetConfigValue(QStringLiteral("WeekReference"), {}));
  for (const TDBTemplateKind kind : TEnumTraits<TDBTemplateKind>::kValues) {
    TKindControls& info = fInfo[kind];
    info.GroupBox = new QGroupBox(TEnum<TDBTemplateKind>::ToCaption(kind), pnlTemplates);
    info.ListBox = new QListWidget(info.GroupBox);
    (new QVBoxLayout(info.GroupBox))->addWidget(info.ListBox);
    // The enum value is also the grid column, so the kinds appear from left to right in the order
    // of their values.
    grid->addWidget(info.GroupBox, 0, int(kind));
    grid->setColumnStretch(int(kind), 1);
    // The other kinds are optional. Their "(none)" line carries index -1 and is preselected, and
    // it stays so unless an assigned template is found below.
    if (kind != tkHour) {
      auto* none = new QListWidgetItem(Translate("(none)"), info.ListBox);
      none->setData(kSelectTemplateIndexRole, -1);
      info.ListBox->setCurrentItem(none);
    }
    const QString assigned =
        GetAssignedTemplate(GetTemplateAssignment(fDatabase, kind, fSubPlaylist), false, fSlot, weekReference);
    info.Templates = GetTemplateList(fDatabase, kind);
    for (int i = 0; i < info.Templates->GetCount(); ++i) {
      const Ref<IPersistentObject> entry = info.Templates->GetItem(i)->AsObject();
      auto* line = new QListWidgetItem(entry->FindString(QStringLiteral("Name"), {}), info.ListBox);
      line->setData(kSelectTemplateIndexRole, i);
      // Without the first test, an entry that has no ID would match a slot that has no assignment.
      if (!assigned.isEmpty() && entry->FindString(QStringLiteral("ID"), {}) == assigned)
        info.ListBox->setCurrentItem(line);
    }
    // Connected after the preselection, because UpdateOk reads the tkHour controls, which may not
    // be set up yet while the lists are being filled.
    connect(info.ListBox, &QListWidget::currentItemChanged, this, [this] { UpdateOk(); });
  }
  // Sets the button for the preselected hour template, as no signal has done so yet.
  UpdateOk();
}

QString TDBSelectTemplatesForm::GetTemplateID(TDBTemplateKind iKind) const {
  const TKindControls& info = fInfo[iKind];
  const QListWidgetItem* line = info.ListBox->currentItem();
  // The stored index is used instead of the row, because "(none)" shifts the rows by one: row 3
  // holds template 2. No current line and "(none)" both give -1 and so an empty ID.
  const int index = line ? line->data(kSelectTemplateIndexRole).toInt() : -1;
  if (index < 0 || index >= info.Templates->GetCount()) return {};
  return info.Templates->GetItem(index)->AsObject()->FindString(QStringLiteral("ID"), {});
}

void TDBSelectTemplatesForm::UpdateOk() {
  btnOk->setEnabled(!GetTemplateID(tkHour).isEmpty());
}
