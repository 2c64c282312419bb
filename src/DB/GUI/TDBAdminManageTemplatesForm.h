#pragma once

#include "DB/GUI/TBaseDBForm.h"
#include "DB/GUI/TTemplateKindInfo.h"

#include <array>

class IPersistentObject;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTabBar;
class QTableWidget;
class QToolBar;

// "Manage Templates": the hour, music and transition templates of the library, created, copied,
// deleted and edited at once on the database, and their weekly assignment per sub-playlist and
// assignment condition, a grid of weekdays by hours edited in the dialog and written by OK (only
// the tables that changed). The assignment of one sub-playlist and condition goes to and comes from
// XML files ("TemplateAssignments"). Request errors reach the caller. Main thread.
class TDBAdminManageTemplatesForm : public TBaseDBForm {
public:
  static const TDBFormClass& FormClassInfo();

  TDBAdminManageTemplatesForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                              const Ref<IDBConnection>& iDatabase);
  ~TDBAdminManageTemplatesForm() override;

  const TTemplateKindInfo& Info(TDBTemplateKind iKind) const { return fInfo[iKind]; }
  TDBTemplateKind CurrentTemplateKind() const { return fCurrentTemplateKind; }
  int CurrentSubPlaylist() const { return fCurrentSubPlaylist; }
  TDBTemplateAssignmentCondition CurrentCondition() const { return fCurrentCondition; }

  // The template commands on the selected template of the current kind.
  void tbTemplateNewClick();
  void tbTemplateCopyClick();
  void tbTemplateEditClick();
  void tbTemplateDeleteClick();
  void btnOkClick();

  // The selected cells of the grid (current sub-playlist and condition) take the template (empty:
  // cleared); the table is marked changed.
  void AssignSelection(const QString& iTemplateID);
  // The current sub-playlist and condition to an XML file and back; an import with another root
  // element shows "Invalid input file." and changes nothing.
  void ExportAssignment(const QString& iFilename);
  void ImportAssignment(const QString& iFilename);
  // The popup of the grid as it is built when it opens.
  void mnuAssignmentPopup();

  // Runs the editor of the kind on the document (none: a new template) and gives the edited
  // document on OK.
  virtual bool EditTemplateDocument(TDBTemplateKind iKind, Ref<IPersistentObject>& ioDocument, bool iIsNew);

  QTabBar* const tcTemplateKind;
  QSplitter* const splitter;
  QGroupBox* const gbTemplates;
  QToolBar* const tbTemplates;
  QAction* const tbTemplateNew;
  QAction* const tbTemplateCopy;
  QAction* const tbTemplateDelete;
  QAction* const tbTemplateEdit;
  QListWidget* const lbTemplates;
  QGroupBox* const gbAssignment;
  QTabBar* const tcSubPlaylist;
  QTableWidget* const sgGrid;
  QTabBar* const tsCondition;
  QMenu* const mnuAssignment;
  QPushButton* const btnOk;
  QPushButton* const btnCancel;

protected:
  void showEvent(QShowEvent* iEvent) override;

private:
  void LoadKind(TDBTemplateKind iKind);
  void ReloadKind(TDBTemplateKind iKind);
  void tcTemplateKindChange();
  void tcSubPlaylistChange();
  void lbTemplatesClick();
  void RepaintGrid();
  TAssignmentArray& CurrentTable();
  void MarkCurrentChanged();
  Ref<IPersistentObject> SelectedEntry();
  QString ExportFilename();
  QString ImportFilename();

  std::array<TTemplateKindInfo, 3> fInfo;
  int fSubPlaylistCount = 0;
  TDBTemplateKind fCurrentTemplateKind = tkHour;
  int fCurrentSubPlaylist = 0;
  TDBTemplateAssignmentCondition fCurrentCondition = tacDefault;
  bool fPositionRestored = false;
};
