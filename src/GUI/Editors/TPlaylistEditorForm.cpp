/*
 * Turns the generic list page into a playlist editor with commands to load, save and insert files.
 * Construction has two steps: the constructor makes the actions, then FormCreate adds the tree
 * view and completes the Add menu. SetList gives the list to the base class and also keeps it as
 * fPlaylist, through which this class changes, loads and saves it. The insert and load commands
 * first ask the user in a dialog and then pass the result to a separate method that alters the
 * playlist.
 */
#include "GUI/Editors/TPlaylistEditorForm.h"

#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistFileDialogs.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/FileFilters.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

const TConfigPageFormClass& TPlaylistEditorForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TPlaylistEditorForm, TBaseListConfigPageForm>(
      QStringLiteral("TPlaylistEditorForm"), {});
  return info;
}

TPlaylistEditorForm* TPlaylistEditorForm::Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                 const QString& iConfigID) {
  // FormCreate runs before the page is handed out, so callers can use PlaylistView at once, as the
  // news container page does in its initialiser list.
  auto* page = new TPlaylistEditorForm(iOwner, iInstance, iConfigID);
  page->FormCreate();
  return page;
}

TPlaylistEditorForm::TPlaylistEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                         const QString& iConfigID)
    : TBaseListConfigPageForm(FormClassInfo(), iOwner, true, iInstance),
      acLoad(new QAction(Translate("Load..."), this)),
      acSaveAs(new QAction(Translate("Save As..."), this)),
      miInsertFiles(new QAction(Translate("File(s)..."), this)),
      miInsertNetworkFile(new QAction(Translate("File on HTTP/FTP server..."), this)),
      fConfigID(iConfigID) {
  setObjectName(QStringLiteral("PlaylistEditorForm"));
  setWindowTitle(Translate("Playlist Editor"));
  acRemove->setText(Translate("Delete"));
  acConfigure->setText(Translate("Properties..."));
  tbToolbar->addSeparator();
  tbToolbar->addAction(acLoad);
  tbToolbar->addAction(acSaveAs);
  // Gives the buttons a common minimum width. Separators have widgets in a tool bar too and must
  // be left out, or they would become wide gaps.
  for (QAction* action : tbToolbar->actions())
    if (QWidget* button = tbToolbar->widgetForAction(action); button && !action->isSeparator())
      button->setMinimumWidth(79);
  connect(acLoad, &QAction::triggered, this, ShowingErrors([this] { acLoadExecute(); }));
  connect(acSaveAs, &QAction::triggered, this, ShowingErrors([this] { acSaveAsExecute(); }));
  connect(miInsertFiles, &QAction::triggered, this, ShowingErrors([this] { miInsertFilesClick(); }));
  connect(miInsertNetworkFile, &QAction::triggered, this, ShowingErrors([this] { miInsertNetworkFileClick(); }));
}

void TPlaylistEditorForm::FormCreate() {
  fAddClasses = Instance()->GetFactory()->GetClasses(IAddablePlaylistItem::IID);
  auto* view = new TTextPlaylistTreeView(this, fConfigID, Instance());
  // Set before the base class FormCreate is called, so that the base class already finds the
  // playlist view in place.
  fTreeView = view;
  TBaseListConfigPageForm::FormCreate();
  view->SetPlaylistOptions({poDragSource, poDragDestination, poEditItem});
  // The file entries come first in the Add menu, before the addable kinds.
  QAction* first = mnuAdd->actions().value(0);
  // Each insertion goes directly before the entry that was first, so files, network file and
  // separator end up in that order. In an empty menu that entry is null and Qt appends, which
  // gives the same order.
  mnuAdd->insertAction(first, miInsertFiles);
  mnuAdd->insertAction(first, miInsertNetworkFile);
  mnuAdd->insertSeparator(first);
  acAdd->setMenu(mnuAdd);
  // A click opens the menu and does not trigger acAdd itself.
  tbAdd->setPopupMode(QToolButton::InstantPopup);
  alToolbarUpdate();
}

TTextPlaylistTreeView* TPlaylistEditorForm::PlaylistView() const {
  // The cast holds because FormCreate stores a view of this class in fTreeView; a change of class
  // there has to be followed here.
  return static_cast<TTextPlaylistTreeView*>(fTreeView);
}

void TPlaylistEditorForm::SetList(const Ref<IBaseList>& iList) {
  TBaseListConfigPageForm::SetList(iList);
  // Stays empty for a null list and for a list that is not a playlist, which turns Load and Save
  // As off.
  fPlaylist = Supports<IPlaylist>(iList);
  // Needed after the base class call because Load and Save As depend on fPlaylist, which has only
  // now received its new value.
  alToolbarUpdate();
}

void TPlaylistEditorForm::alToolbarUpdate() {
  TBaseListConfigPageForm::alToolbarUpdate();
  // The view is tested first, which covers an update before FormCreate has made one.
  acAdd->setEnabled(fTreeView && fTreeView->List() && !ReadOnly());
  acLoad->setEnabled(bool(fPlaylist));
  acSaveAs->setEnabled(bool(fPlaylist));
}

void TPlaylistEditorForm::InsertFiles(const Ref<IStrings>& iFiles) {
  if (!fPlaylist || !iFiles || iFiles->GetCount() == 0) return;
  // The current count as position means appending: with five items present, insertion starts at
  // index 5.
  InsertFilesIntoPlaylist(Instance(), fPlaylist, fPlaylist->GetCount(), iFiles, TFileImportTasks::AllValues());
}

void TPlaylistEditorForm::InsertNetworkFile(const QString& iURL) {
  // A cancelled input dialog returns an empty string, so this also handles Cancel.
  if (iURL.isEmpty()) return;
  // Unlike local files, a network file goes through the properties dialog and joins the playlist
  // only when that is accepted.
  AddItem(CreateFilePlaylistItem(Instance(), iURL, {}));
}

void TPlaylistEditorForm::miInsertFilesClick() {
  const Ref<IStrings> extensions = Instance()->GetFactory()->GetAudioFileExtensions();
  QStringList list;
  for (int i = 0; i < extensions->GetCount(); ++i) list.append(extensions->GetItem(i));
  QFileDialog dialog(this, Translate("Insert Files"), GetDefaultDirectory(*Instance()->GetConfig(), ddInsertFiles, {}));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(DialogFilterToNameFilters(GetAudioFileFilter(list)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const Ref<IStrings> files = Instance()->GetFactory()->CreateStrings();
  for (const QString& file : dialog.selectedFiles()) files->Add(file);
  InsertFiles(files);
}

void TPlaylistEditorForm::miInsertNetworkFileClick() {
  InsertNetworkFile(QInputDialog::getText(this, Translate("Insert remote file"), Translate("URL")));
}

void TPlaylistEditorForm::AddItem(const Ref<IInterface>& iObject) {
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iObject);
  if (!fPlaylist || !item) return;
  TEditPlaylistItemForm dialog(this, false, false, false, omDefault, nullptr, item, Instance());
  dialog.SetIsNew(true);
  // The new item stays outside the playlist until the dialog is accepted, so Cancel needs no
  // undoing.
  if (dialog.exec() == QDialog::Accepted) fPlaylist->Add(item);
}

void TPlaylistEditorForm::ConfigureFocusedItem() {
  PlaylistView()->PopupPropertiesClick();
}

void TPlaylistEditorForm::TakeOverLoaded(const Ref<IPlaylist>& iLoaded) {
  if (!fPlaylist || !iLoaded) return;
  TUpdateGuard guard(*fPlaylist);
  // Replaces the contents, not the object, so the view and the base class keep the list they got
  // from SetList.
  fPlaylist->Assign(iLoaded);
}

void TPlaylistEditorForm::acLoadExecute() {
  if (!fPlaylist) return;
  // Loading goes into a fresh playlist, so a cancelled or failed load leaves the edited one as it
  // was.
  const Ref<IPlaylist> loaded = CreatePlaylist(Instance());
  if (LoadPlaylistDialog(Instance(), loaded, Translate("Load Playlist"), {}, {}, false)) TakeOverLoaded(loaded);
}

void TPlaylistEditorForm::acSaveAsExecute() {
  // Saves the list as edited so far; on the news container page that is the clone, including
  // stories not yet written to the container.
  if (fPlaylist) SavePlaylistAsDialog(Instance(), fPlaylist, Translate("Save Playlist"), {});
}
