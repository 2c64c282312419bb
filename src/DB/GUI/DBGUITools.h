#pragma once

#include "DB/GUI/TreeViews/DroppedFileNames.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IDBConnection.h"

#include <functional>

class IConfigValues;
class IInstanceData;
class IPlaylist;
class IStrings;
class QComboBox;
class QMimeData;
class TButtonedEdit;

// The routines that the database front end's windows and dialogs share. Main thread.

// Chooses and connects the library database a front end works on, among the instance's enabled
// databases that iAccepts: the only one directly unless it carries iLoginOption, otherwise through
// the login dialog, again after every failed attempt until the user cancels. Failures are shown as
// messages ("No database connections found.", "Connection to database failed: %s"). True with the
// connected database in oConnection; false when there is none or the user gave up.
bool SelectAndConnectDatabase(const Ref<IInstanceData>& iInstance,
                              const std::function<bool(const Ref<IDBConnection>&)>& iAccepts, TDBOption iLoginOption,
                              Ref<IDBConnection>& oConnection);

// A configuration document of the library ("/config", "/stations/%s/config", "/folders/%s/config")
// as name=value lines; an answer that is no object gives none.
Ref<IConfigValues> ReadConfigDocument(const Ref<IDBConnection>& iDatabase, const QString& iPath);

// Fills the combo box with the folders of a GetFolderList list (ID=caption lines, the depth as each
// line's data), indented by depth, and selects the folder of that ID, else the last one.
void FillFolderComboBox(const Ref<IStrings>& iFolders, QComboBox& ioComboBox, const QString& iID);
// Adds the names and selects iIndex, or the first name for a negative index; an index at or beyond
// the end selects nothing.
void FillSubPlaylistComboBox(const Ref<IStrings>& iNames, QComboBox& ioComboBox, int iIndex);

// The item reference boxes: "ID: title" with the clear button, or nothing without an ID.
void ShowItemInEdit(const Ref<IDBConnection>& iDatabase, TButtonedEdit& ioEdit, const QString& iID);
// The item picker; on OK the picked item's ID (and duration in seconds) and true, else nothing
// changes and false.
bool SelectItemForEditWithDuration(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                                   TButtonedEdit& ioEdit, double& oDuration, QString& ioID);
bool SelectItemForEdit(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                       TButtonedEdit& ioEdit, QString& ioID);
void ClearItemEdit(const Ref<IDBConnection>& iDatabase, TButtonedEdit& ioEdit, QString& ioID);

// A new playlist of the dropped files, read under a progress window with the import tasks.
Ref<IPlaylist> CreatePlaylistFromDroppedFiles(const Ref<IInstanceData>& iInstance, const QMimeData& iDrop,
                                              TFileImportTasks iImportTasks);
