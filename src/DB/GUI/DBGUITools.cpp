/*
 * Connects the front end to a library database and supplies small helpers for its dialogs.
 * Connecting narrows the instance's databases to the acceptable ones, then either connects the
 * single candidate or loops over a login dialog. The combo box helpers append entries and settle
 * the selection afterwards. The item helpers keep an ID variable and its edit box in step, with
 * ShowItemInEdit as the one place that draws the box.
 */
#include "DB/GUI/DBGUITools.h"

#include "DB/DBTools.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/GUI/TDBLoginForm.h"
#include "DB/GUI/TDBSelectItemForm.h"
#include "DB/GUI/TreeViews/DBIcons.h"
#include "DB/HeadlessDatabaseChoice.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistRoutines.h"
#include "GUI/TPNGStore.h"
#include "GUI/TPngImageList.h"

#include "Playlist/IPlaylist.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>

#include <memory>

namespace {

void ShowConnectionFailure(const std::exception& iError) {
  ShowMessage(FormatText(Translate("Connection to database failed: %s"), {QString::fromUtf8(iError.what())}));
}

}  // namespace

// Callers must go by the return value: after a false result oConnection may still hold a candidate
// that is not connected.
bool SelectAndConnectDatabase(const Ref<IInstanceData>& iInstance,
                              const std::function<bool(const Ref<IDBConnection>&)>& iAccepts, TDBOption iLoginOption,
                              Ref<IDBConnection>& oConnection) {
  oConnection = {};
  const std::vector<Ref<IDBConnection>> candidates = SelectableDatabases(iInstance, iAccepts);
  if (candidates.empty()) {
    ShowMessage(Translate("No database connections found."));
    return false;
  }
  oConnection = candidates.front();
  // A single candidate gets one direct attempt, and a failure ends the call without offering the
  // login dialog. If it carries iLoginOption, the dialog appears even though there is nothing to
  // choose.
  if (candidates.size() == 1 && !oConnection->GetOptions().Contains(iLoginOption)) {
    try {
      oConnection->SetActiveSync();
      return true;
    } catch (const std::exception& error) {
      ShowConnectionFailure(error);
      return false;
    }
  }
  // The dialog receives the databases in the order of candidates, because its selected index is
  // used to look them up there. It is created outside the loop so that the same dialog is shown
  // again after a failed attempt.
  TDBLoginForm login(nullptr, iInstance, std::vector<Ref<IDatabase>>(candidates.begin(), candidates.end()));
  login.setWindowIcon(QIcon(QPixmap::fromImage(
      PNGStore().GetPNG(QStringLiteral("mainicon_02"), 32, false, false, false)->GetImage())));
  for (;;) {
    if (login.exec() != QDialog::Accepted) return false;
    // A negative index, meaning no selection, falls back to the first candidate.
    oConnection = candidates.at(static_cast<std::size_t>(std::max(0, login.GetSelectedIndex())));
    try {
      // Only server connections take the user and password from the dialog; other kinds connect
      // without them.
      if (Supports<IDBConnectionPro>(oConnection))
        oConnection->ConnectWithLogin(login.GetUser(), login.GetPassword());
      else
        oConnection->SetActiveSync();
      return true;
    } catch (const std::exception& error) {
      ShowConnectionFailure(error);
    }
  }
}

// The document is created before the request, so a missing answer or one of another type gives an
// empty document instead of a null reference.
Ref<IConfigValues> ReadConfigDocument(const Ref<IDBConnection>& iDatabase, const QString& iPath) {
  const Ref<IConfigValues> document = CreateConfigValues();
  const Ref<IPersistentStorage> answer = iDatabase->ProcessRequest(QStringLiteral("GET"), iPath, {}, {}, {});
  if (answer && answer->GetType() == ptObject) document->LoadMap(answer);
  return document;
}

// Each entry keeps its folder ID as item data, so the caller can get it back without parsing the
// indented caption. A folder at depth 2 is shown with six leading spaces.
void FillFolderComboBox(const Ref<IStrings>& iFolders, QComboBox& ioComboBox, const QString& iID) {
  const QIcon folder = DBIconImages().Icon(diFolder);
  int selected = -1;
  for (int i = 0; i < iFolders->GetCount(); ++i) {
    const QString id = iFolders->GetName(i);
    const int depth = static_cast<int>(iFolders->GetData(i));
    ioComboBox.addItem(folder, QString(depth * 3, QLatin1Char(' ')) + iFolders->GetValueFromIndex(i), id);
    // The position is taken from the box and not from i, which stays right if the box already had
    // entries. Should an ID occur twice, the later one is selected.
    if (id == iID) selected = ioComboBox.count() - 1;
  }
  // For a box without entries this gives -1, which means no selection.
  ioComboBox.setCurrentIndex(selected >= 0 ? selected : ioComboBox.count() - 1);
}

void FillSubPlaylistComboBox(const Ref<IStrings>& iNames, QComboBox& ioComboBox, int iIndex) {
  for (int i = 0; i < iNames->GetCount(); ++i) ioComboBox.addItem(iNames->GetItem(i));
  // With three names in an empty box, -2 selects entry 0, 2 selects the last and 3 selects
  // nothing. An empty box always ends at -1.
  const int index = std::max(0, iIndex);
  ioComboBox.setCurrentIndex(index < ioComboBox.count() ? index : -1);
}

void ShowItemInEdit(const Ref<IDBConnection>& iDatabase, TButtonedEdit& ioEdit, const QString& iID) {
  ioEdit.setText(iID.isEmpty() ? QString() : FormatItemIDAndTitle(iDatabase, iID));
  ioEdit.RightButton()->setVisible(!iID.isEmpty());
}

// The ID and the duration are written only after the picker was accepted, and the box is redrawn
// from the new ID last.
bool SelectItemForEditWithDuration(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                                   TButtonedEdit& ioEdit, double& oDuration, QString& ioID) {
  TDBSelectItemForm picker(ioEdit.window(), iInstance, iDatabase);
  if (picker.exec() != QDialog::Accepted) return false;
  ioID = picker.GetSelectedItem();
  oDuration = picker.GetSelectedItemDuration();
  ShowItemInEdit(iDatabase, ioEdit, ioID);
  return true;
}

bool SelectItemForEdit(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                       TButtonedEdit& ioEdit, QString& ioID) {
  double duration = 0;
  return SelectItemForEditWithDuration(iInstance, iDatabase, ioEdit, duration, ioID);
}

// The ID must be cleared first, since the text and the visibility of the clear button both follow
// from it.
void ClearItemEdit(const Ref<IDBConnection>& iDatabase, TButtonedEdit& ioEdit, QString& ioID) {
  ioID.clear();
  ShowItemInEdit(iDatabase, ioEdit, ioID);
}

Ref<IPlaylist> CreatePlaylistFromDroppedFiles(const Ref<IInstanceData>& iInstance, const QMimeData& iDrop,
                                              TFileImportTasks iImportTasks) {
  return CreatePlaylistFromFiles(iInstance, GetDroppedFileNames(iDrop), iImportTasks);
}
