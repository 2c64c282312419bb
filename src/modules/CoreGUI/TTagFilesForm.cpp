#include "modules/CoreGUI/TTagFilesForm.h"

#include "modules/CoreGUI/Browsers/DirectoryBrowsers.h"
#include "modules/CoreGUI/Browsers/TBaseBrowserHostForm.h"

#include "GUI/BrowserHost.h"
#include "GUI/Editors/DraggedPlaylistItems.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/FormAttributes.h"
#include "GUI/IBrowserHostWindow.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistItemDrag.h"
#include "GUI/StartupErrors.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/UserFolders.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TReadGuard.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kTagPaneFile = QStringLiteral("TrevalonTag.trb");
constexpr int kTagEditorWidth = 780;

// The folder of the first pane: the user's desktop, or the home folder where there is none.
QString TagDesktopFolder() {
  const QString desktop = GetUserFolder(ufDesktop);
  return !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : GetUserFolder(ufHome);
}

}  // namespace

const TFormClass& TTagFilesForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TTagFilesForm, TBaseInstanceForm>(
      QStringLiteral("TTagFilesForm"), {PreferencesSectionAttribute(QStringLiteral("TagMain"))});
  return info;
}

TTagFilesForm::TTagFilesForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      pnlBrowser(new QWidget(this)),
      pnlRight(new QWidget(this)),
      lblHint(new QLabel(Translate("Double click an audio file to start tagging."), pnlRight)) {
  setWindowTitle(QStringLiteral("Trevalon ") + Translate("File Tagger"));
  setWindowFlags(Qt::Window);
  setSizeGripEnabled(true);
  resize(1008, 621);
  pnlBrowser->setObjectName(QStringLiteral("pnlBrowser"));
  pnlRight->setObjectName(QStringLiteral("pnlRight"));
  lblHint->setObjectName(QStringLiteral("lblHint"));
  lblHint->setAlignment(Qt::AlignCenter);
  lblHint->setWordWrap(true);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(pnlBrowser, 1);
  layout->addWidget(pnlRight, 0);
  auto* browserLayout = new QVBoxLayout(pnlBrowser);
  browserLayout->setContentsMargins(0, 0, 0, 0);
  auto* rightLayout = new QVBoxLayout(pnlRight);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(lblHint);
  // The dialog keeps its width whatever page it shows; the browser takes the rest, so that neither a
  // page nor a pane's long folder name widens the window beyond the screen.
  pnlBrowser->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  pnlRight->setFixedWidth(kTagEditorWidth);
  pnlRight->setAcceptDrops(true);
  pnlRight->installEventFilter(this);

  CreateBrowserHost();
  LoadPanes();
}

TTagFilesForm::~TTagFilesForm() {
  // The dialogs and the panes work on the instance: they go while the window still holds it.
  while (!OpenEditPlaylistItemDialogs().empty()) delete OpenEditPlaylistItemDialogs().back();
  fBrowserHost.reset();
}

QString TTagFilesForm::PaneFile() const {
  return QDir(Instance()->GetRootFolder()).filePath(kTagPaneFile);
}

TEditPlaylistItemForm* TTagFilesForm::Editor() const {
  return pnlRight->findChild<TEditPlaylistItemForm*>(QString(), Qt::FindDirectChildrenOnly);
}

void TTagFilesForm::CreateBrowserHost() {
  fBrowserHost.reset(dynamic_cast<TBaseBrowserHostForm*>(::CreateBrowserHost(pnlBrowser, Instance())));
  if (!fBrowserHost) throw EMessage(Translate("No browser host class found."));
  // The host is part of this window also where the station shows its browser as a window of its own.
  fBrowserHost->setParent(pnlBrowser, Qt::Widget);
  pnlBrowser->layout()->addWidget(fBrowserHost.get());
  fBrowserHost->show();
  fBrowserHost->SetOnInsert([this](QObject* iSender, const Ref<IPlaylist>& iItems, TInsertPosition iPosition) {
    OpenTagEditor(iSender, iItems, iPosition);
  });
}

void TTagFilesForm::LoadPanes() {
  const QString file = PaneFile();
  if (QFileInfo::exists(file)) {
    try {
      fBrowserHost->LoadFromFile(file);
    } catch (const std::exception& error) {
      // The panes of a first start stand in for those of a file that cannot be read.
      Instance()->GetLogger()->SystemLog(
          lcWarning, FormatText(Translate("Cannot read %s: %s"), {file, QString::fromUtf8(error.what())}), true);
    }
  }
  if (fBrowserHost->GetCount() > 0) return;
  if (TBaseBrowserForm* pane = CreateDirectoryBrowser(Instance(), TagDesktopFolder(), true)) fBrowserHost->AddBrowser(pane);
}

void TTagFilesForm::SavePanes() {
  try {
    fBrowserHost->SaveToFile(PaneFile());
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void TTagFilesForm::showEvent(QShowEvent* iEvent) {
  TBaseInstanceForm::showEvent(iEvent);
  // The report of the start comes once the window is on the screen.
  if (std::exchange(fFirstShow, false)) QTimer::singleShot(0, this, [this] { AnnounceStartupErrors(Instance()); });
}

void TTagFilesForm::closeEvent(QCloseEvent* iEvent) {
  if (!CloseEditors()) {
    iEvent->ignore();
    return;
  }
  SavePanes();
  iEvent->accept();
  done(QDialog::Accepted);
}

bool TTagFilesForm::CloseEditors() {
  // A copy: the list changes as dialogs go.
  const std::vector<TEditPlaylistItemForm*> dialogs = OpenEditPlaylistItemDialogs();
  for (TEditPlaylistItemForm* dialog : dialogs) {
    // A dialog closed by its OK or Cancel has nothing left to ask about.
    if (!dialog->isHidden() && !dialog->QueryApplyChanges()) return false;
    delete dialog;
  }
  lblHint->show();
  return true;
}

void TTagFilesForm::OpenTagEditor(QObject*, const Ref<IPlaylist>& iItems, TInsertPosition) {
  Ref<IPlaylistItem> item;
  if (iItems) {
    TReadGuard guard(*iItems);
    if (iItems->GetCount() > 0) item = Supports<IPlaylistItem>(iItems->GetItem(0));
  }
  if (!item || !CloseEditors()) return;
  auto* editor = new TEditPlaylistItemForm(nullptr, false, false, false, omDefault, nullptr, item, Instance());
  try {
    editor->setParent(pnlRight, Qt::Widget);
    pnlRight->layout()->addWidget(editor);
    editor->OnSave = [this](TEditPlaylistItemForm& iEditor, bool& ioCanClose) { SaveToFileTag(iEditor, ioCanClose); };
    connect(editor, &QDialog::finished, this, [this, editor] { EditorFinished(*editor); });
    lblHint->hide();
    editor->show();
  } catch (...) {
    delete editor;
    lblHint->show();
    throw;
  }
}

void TTagFilesForm::EditorFinished(TEditPlaylistItemForm& iEditor) {
  // OK or Cancel of the dialog: the file is done with; the dialog goes once its click is over.
  QTimer::singleShot(0, this, [editor = QPointer<TEditPlaylistItemForm>(&iEditor)] { delete editor.data(); });
  lblHint->show();
}

void TTagFilesForm::SaveToFileTag(TEditPlaylistItemForm& iEditor, bool& ioCanClose) {
  // The edited item is the tagger's own copy of the file: its tag is where the edits are kept.
  if (!iEditor.miExportTag->isVisible() || !iEditor.miExportTag->isEnabled()) {
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("The changes to %s were not written: saving to file tags is not available for it."),
                   {EditedItemName(iEditor.Item())}),
        true);
    return;
  }
  try {
    iEditor.ExportToFileTag();
  } catch (const std::exception& error) {
    ShowException(error);
    ioCanClose = false;
  }
}

bool TTagFilesForm::AcceptsDrag(QObject* iSource) {
  return OffersPlaylistItems(iSource);
}

void TTagFilesForm::DropFrom(QObject* iSource) {
  if (!AcceptsDrag(iSource)) return;
  OpenTagEditor(iSource,
                Supports<IPlaylist>(dynamic_cast<ISerializableListDragSource*>(iSource)->GetDragData(IPlaylist::IID)),
                ipAuto);
}

bool TTagFilesForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == pnlRight &&
      HandlePlaylistItemDrag(
          *iEvent, AcceptsDrag, [this](QObject* iSource) { DropFrom(iSource); }, rdIgnore))
    return true;
  return TBaseInstanceForm::eventFilter(iWatched, iEvent);
}
