/*
 * Edits the file name of a playlist item that loads a cartwall page. The edit box is linked to the
 * item's "Filename" attribute, and the button's dialog only changes the text of that box, so typed
 * and chosen names take the same path. SupportsItem decides by the item's interface whether the
 * tab applies.
 */
#include "modules/Cartwall/GUI/TCartwallPageEditPlaylistItemPageForm.h"

#include "GUI/FileDialogFilters.h"
#include "Playlist/IPlaylistItemKinds.h"

#include "Classes/Base/Translate.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const TFormClass& TCartwallPageEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TCartwallPageEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
          QStringLiteral("TCartwallPageEditPlaylistItemPageForm"),
          {ClassIDAttribute(QStringLiteral("CartwallPage")), ClassDescriptionAttribute(QStringLiteral("Cartwall Page")),
           ClassPriorityAttribute(1)});
  return info;
}

TCartwallPageEditPlaylistItemPageForm::TCartwallPageEditPlaylistItemPageForm(QWidget* iOwner,
                                                                             const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      edFilename(new QLineEdit(this)),
      btnSelectFile(new QPushButton(QStringLiteral("..."), this)) {
  setWindowTitle(Translate("Cartwall Page"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(Translate("Cartwall Page File"), this);
  auto* row = new QHBoxLayout(group);
  // The stretch factor gives all spare width to the edit box, while the button keeps its own size.
  row->addWidget(edFilename, 1);
  row->addWidget(btnSelectFile);
  layout->addWidget(group);
  layout->addStretch(1);
  // This link is the tab's only connection to the item's data; there is no separate loading or
  // saving code here.
  LinkToAttribute(edFilename, QStringLiteral("Filename"));
  connect(btnSelectFile, &QPushButton::clicked, this, [this] { SelectFile(); });
}

bool TCartwallPageEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) {
  // Only the item's interface counts; the metadata plays no part.
  return bool(Supports<ICartwallPagePlaylistItem>(iItem));
}

void TCartwallPageEditPlaylistItemPageForm::SelectFile() {
  QFileDialog dialog(this, Translate("Open Page"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Captions and patterns alternate, separated by bars, so a translation must keep the bars and
  // patterns intact. The first entry covers both file types and is the one the dialog starts with.
  dialog.setNameFilters(DialogFilterToNameFilters(
      Translate("All supported files|*.cwp;*.trc|Cartwall Page|*.cwp|Cart Set|*.trc|All Files|*.*")));
  const QFileInfo current(edFilename->text());
  // With an empty box the dialog keeps its default folder. Otherwise "D:/Pages/news.cwp" opens
  // D:/Pages with news.cwp preselected.
  if (!edFilename->text().isEmpty()) {
    dialog.setDirectory(current.absolutePath());
    dialog.selectFile(current.fileName());
  }
  // Cancelling leaves the text as it was.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edFilename->setText(dialog.selectedFiles().constFirst());
}
