// The assignment grid's popup: assigning and clearing cells, and the XML files of one condition.
#include "DB/GUI/TDBAdminManageTemplatesForm.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"

#include <QFileDialog>
#include <QMenu>
#include <QTableWidget>

// The menu is emptied first because each call fills it again from the template list of the current
// kind. Without that, the entries of an earlier call would stay and pile up above the new ones.
void TDBAdminManageTemplatesForm::mnuAssignmentPopup() {
  mnuAssignment->clear();
  // Clearing takes the same path as assigning: an empty ID is what an unassigned hour holds, and
  // ExportAssignment skips such cells.
  mnuAssignment->addAction(Translate("Clear"), this, [this] { AssignSelection({}); });
  mnuAssignment->addSeparator();
  // An empty filename means the dialog was cancelled, so the table is left alone. ShowingErrors
  // wraps the file commands because loading and saving can fail.
  mnuAssignment->addAction(Translate("Import from file..."), this, ShowingErrors([this] {
                             const QString filename = ImportFilename();
                             if (!filename.isEmpty()) ImportAssignment(filename);
                           }));
  mnuAssignment->addAction(Translate("Export to file..."), this, ShowingErrors([this] {
                             const QString filename = ExportFilename();
                             if (!filename.isEmpty()) ExportAssignment(filename);
                           }));
  mnuAssignment->addSeparator();
  const Ref<IPersistentArray>& templates = fInfo[fCurrentTemplateKind].Templates;
  for (int i = 0; i < templates->GetCount(); ++i) {
    const Ref<IPersistentObject> entry = templates->GetItem(i)->AsObject();
    const QString id = entry->FindString(QStringLiteral("ID"), {});
    QString caption = entry->FindString(QStringLiteral("Name"), {});
    // Qt takes a single & in an action text as the mark of a shortcut key, so it is doubled: "Rock
    // & Pop" becomes "Rock && Pop" and shows with one &. The ID is captured by value because the
    // action runs long after this pass of the loop has ended.
    mnuAssignment->addAction(caption.replace(u'&', QStringLiteral("&&")), this, [this, id] { AssignSelection(id); });
  }
}

void TDBAdminManageTemplatesForm::AssignSelection(const QString& iTemplateID) {
  // With no sub-playlist at the current index there is no table to write to, so the check has to
  // come before CurrentTable().
  if (fCurrentSubPlaylist >= fSubPlaylistCount) return;
  TAssignmentArray& table = CurrentTable();
  // A selection can consist of several separate ranges. Grid columns count days from 0 while the
  // table counts them from 1, so column 0 is day 1 and column 6 is day 7; the row is the hour
  // unchanged.
  for (const QTableWidgetSelectionRange& range : sgGrid->selectedRanges())
    for (int row = range.topRow(); row <= range.bottomRow(); ++row)
      for (int column = range.leftColumn(); column <= range.rightColumn(); ++column)
        table.At(fCurrentCondition, column + 1, row) = iTemplateID;
  MarkCurrentChanged();
  RepaintGrid();
}

// Gives the chosen path, or an empty string on cancel. The default suffix completes a name typed
// without one, so "week" is returned as "week.xml".
QString TDBAdminManageTemplatesForm::ExportFilename() {
  QFileDialog dialog(this, Translate("Export to file..."));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("xml"));
  dialog.setNameFilter(Translate("XML File (*.xml)"));
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                 : QString();
}

QString TDBAdminManageTemplatesForm::ImportFilename() {
  QFileDialog dialog(this, Translate("Import from file..."));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({Translate("XML file (*.xml)"), Translate("All files (*)")});
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                 : QString();
}

// Writes one element per assigned hour. If the current sub-playlist is out of range, the file is
// still written, with an empty root element.
void TDBAdminManageTemplatesForm::ExportAssignment(const QString& iFilename) {
  const Ref<ISXMLDocument> document = Instance()->GetFactory()->CreateXMLDocument();
  const Ref<ISXMLNode> root = document->CreateElement(QStringLiteral("TemplateAssignments"));
  document->SetDocumentElement(root);
  if (fCurrentSubPlaylist < fSubPlaylistCount) {
    const TAssignmentArray& table = CurrentTable();
    for (int day = 1; day <= 7; ++day)
      for (int hour = 0; hour < 24; ++hour) {
        const QString& id = table.At(fCurrentCondition, day, hour);
        // Unassigned hours are left out of the file. ImportAssignment clears the condition before
        // it reads, so a missing hour comes back as unassigned.
        if (id.isEmpty()) continue;
        const Ref<ISXMLNode> node = root->AddChild(QStringLiteral("TemplateAssignment"));
        node->SetAttribute(QStringLiteral("Day"), QString::number(day));
        node->SetAttribute(QStringLiteral("Hour"), QString::number(hour));
        node->SetAttribute(QStringLiteral("Template"), id);
      }
  }
  document->SaveToFile(iFilename, true);
}

void TDBAdminManageTemplatesForm::ImportAssignment(const QString& iFilename) {
  const Ref<ISXMLDocument> document = Instance()->GetFactory()->CreateXMLDocument();
  document->LoadFromFile(iFilename);
  const Ref<ISXMLNode> root = document->GetDocumentElement();
  if (!root || root->GetNodeName() != QStringLiteral("TemplateAssignments")) {
    ShowMessage(Translate("Invalid input file."));
    return;
  }
  if (fCurrentSubPlaylist >= fSubPlaylistCount) return;
  // The import is built in a local array and assigned back at the end, so an exception while the
  // nodes are read leaves the current table as it was. It starts from the current table because
  // the array also holds the other conditions, which must survive.
  TAssignmentArray table = CurrentTable();
  for (int day = 1; day <= 7; ++day)
    for (int hour = 0; hour < 24; ++hour) table.At(fCurrentCondition, day, hour).clear();
  const Ref<ISXMLNodeList> nodes = root->SelectNodes(QStringLiteral("/TemplateAssignments/TemplateAssignment"));
  for (int i = 0; nodes && i < nodes->GetCount(); ++i) {
    const Ref<ISXMLNode> node = nodes->GetItem(i);
    bool dayOK = false;
    bool hourOK = false;
    const int day = node->GetAttribute(QStringLiteral("Day")).toInt(&dayOK);
    const int hour = node->GetAttribute(QStringLiteral("Hour")).toInt(&hourOK);
    // A bad entry is skipped alone and the rest are still imported. Day 8, hour 24 or an attribute
    // that is not a number fails here; day 7 with hour 23 is the last valid cell. If two entries
    // name the same cell, the later one wins.
    if (!dayOK || !hourOK || day < 1 || day > 7 || hour < 0 || hour > 23) continue;
    table.At(fCurrentCondition, day, hour) = node->GetAttribute(QStringLiteral("Template"));
  }
  CurrentTable() = table;
  MarkCurrentChanged();
  RepaintGrid();
}
