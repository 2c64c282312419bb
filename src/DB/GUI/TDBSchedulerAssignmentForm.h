#pragma once

#include "DB/DBSchedulerParameters.h"
#include "DB/GUI/TBaseDBForm.h"
#include "DB/GUI/TTemplateKindInfo.h"

#include <array>
#include <vector>

class QMenu;
class QPushButton;
class QTableWidget;

// "Adjust Template Assignment": the slots of a Mini Scheduler run, one row each, with their hour,
// music and transition templates in the templates' colours ("?" for one that no longer exists).
// The popup of a selection within one template column clears or sets that column's template of
// every selected row. The slots are changed in place; the caller reads them after OK. Main thread.
class TDBSchedulerAssignmentForm : public TBaseDBForm {
public:
  TDBSchedulerAssignmentForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBSchedulerAssignmentForm() override;

  void SetSlotAssignments(const std::vector<TDBSlotAssignment>& iSlots);
  const std::vector<TDBSlotAssignment>& SlotAssignments() const { return fSlotAssignments; }
  const TTemplateKindInfo& Info(TDBTemplateKind iKind) const { return fInfo[iKind]; }

  // Builds the popup for the selection: "Clear", a separator and the templates of the selected
  // column; empty when the selection spans more than one column.
  void mnuAssignmentPopup();
  // The column's template (empty: none) of every selected row.
  void AssignSelection(TDBTemplateKind iKind, const QString& iTemplateID);

  QTableWidget* const sgGrid;
  QMenu* const mnuAssignment;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  void showEvent(QShowEvent* iEvent) override;
  void resizeEvent(QResizeEvent* iEvent) override;

private:
  void RepaintGrid();

  std::vector<TDBSlotAssignment> fSlotAssignments;
  std::array<TTemplateKindInfo, 3> fInfo;
  bool fPositionRestored = false;
};
