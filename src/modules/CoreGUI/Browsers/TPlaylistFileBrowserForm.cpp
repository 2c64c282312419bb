/*
 * Shows the content of a playlist file in a browser pane. A file dialog or the stored XML supplies
 * the file name, and Reload turns that name into items: it loads the file into a temporary
 * playlist and syncs the pane's own playlist to it. The name has to be set before FormCreate runs,
 * because FormCreate ends with the first Reload. Only the name is written to XML here, so the
 * items are read from the file again.
 */
#include "modules/CoreGUI/Browsers/TPlaylistFileBrowserForm.h"

#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/PlaylistImporters.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"

#include <QFileDialog>

#include <exception>

namespace {

const QString kFilenameAttribute = QStringLiteral("Filename");

}  // namespace

const TBrowserFormClass& TPlaylistFileBrowserForm::FormClassInfo() {
  // Built once, on the first call; being static, it stays valid for the references handed out here
  // and to the base constructor.
  static const auto info = TBrowserFormClass::Declare<TPlaylistFileBrowserForm, TBasePlaylistBrowserForm>(
      QStringLiteral("TPlaylistFileBrowserForm"), {ClassIDAttribute(QStringLiteral("PlaylistFileBrowser")),
                                                   ClassDescriptionAttribute(QStringLiteral("Playlist"))});
  return info;
}

TBaseBrowserForm* TPlaylistFileBrowserForm::CreateInstanceInteractive(const TBrowserFormClass& iClass,
                                                                      QWidget* iOwner,
                                                                      const Ref<IInstanceData>& iInstance) {
  QFileDialog dialog(iOwner, Translate("Add Playlist"),
                     GetDefaultDirectory(*iInstance->GetConfig(), ddAddPlaylistBrowser, QString()));
  dialog.setNameFilters(DialogFilterToNameFilters(GetPlaylistOpenFilter(iInstance)));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Cancelling returns before a pane exists, so there is nothing to clean up.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return nullptr;
  // The cast is unchecked: iClass must describe this form or one derived from it.
  auto* pane = static_cast<TPlaylistFileBrowserForm*>(iClass.NewPane(iOwner, iInstance));
  pane->SetFilename(dialog.selectedFiles().constFirst());
  return TBrowserFormClass::Setup(pane);
}

TPlaylistFileBrowserForm::TPlaylistFileBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBasePlaylistBrowserForm(FormClassInfo(), iOwner, iInstance) {}

void TPlaylistFileBrowserForm::FormCreate() {
  fPlaylist = CreatePlaylist(Instance());
  TBasePlaylistBrowserForm::FormCreate();
  // The argument is a bit mask in which each column sets the bit of its enum value; a column
  // numbered 3 would add 8.
  fTreeView->UseColumns((1u << TTextPlaylistTreeView::tcNumber) | (1u << TTextPlaylistTreeView::tcTitle) |
                        (1u << TTextPlaylistTreeView::tcArtist) | (1u << TTextPlaylistTreeView::tcDuration));
  Reload();
}

// Without a file name the playlist stays as it is. The catch does not return, so Sync also runs
// after a failed load and the pane drops its earlier items.
void TPlaylistFileBrowserForm::Reload() {
  if (fFilename.isEmpty()) return;
  const Ref<IPlaylist> loaded = CreateTemporaryPlaylist(Instance());
  try {
    LoadPlaylistFromFile(Instance(), loaded, fFilename);
  } catch (const std::exception& error) {
    // A failed load leaves the new list empty.
    ShowMessage(QString::fromUtf8(error.what()));
  }
  fPlaylist->Sync(loaded, true);
}

Ref<ISXMLNode> TPlaylistFileBrowserForm::SaveAsXML(ISXMLDocument& ioDocument) {
  const Ref<ISXMLNode> element = TBasePlaylistBrowserForm::SaveAsXML(ioDocument);
  element->SetAttribute(kFilenameAttribute, fFilename);
  return element;
}

void TPlaylistFileBrowserForm::ReadXML(ISXMLNode& iElement) {
  // Only stores the name; loading is left to Reload.
  fFilename = iElement.GetAttribute(kFilenameAttribute);
  TBasePlaylistBrowserForm::ReadXML(iElement);
}
