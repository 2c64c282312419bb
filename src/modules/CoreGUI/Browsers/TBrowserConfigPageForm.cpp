/*
 * Lets the user edit the browser options, the additional file extensions and the list of quick
 * folders. The constructor builds the widgets, FormCreate fills them from the configuration, and
 * SavePermanently writes them back. In between, the widgets alone hold the edited values: adding
 * or removing a folder changes just the list box, so nothing reaches the configuration before
 * SavePermanently. Reading and writing use the same helpers and keys, and these must stay in step.
 */
#include "modules/CoreGUI/Browsers/TBrowserConfigPageForm.h"

#include "modules/CoreGUI/Browsers/BrowserHotDirs.h"

#include "GUI/BrowserOptions.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Category, section and key together address one configuration value; FormCreate and
// SavePermanently share them so that the text is read from where it was written.
const QString kExtensionsCategory = QStringLiteral("Trevalon");
const QString kExtensionsSection = QStringLiteral("Options");
const QString kExtensionsKey = QStringLiteral("ExtraFileExtensions");

}  // namespace

const TConfigPageFormClass& TBrowserConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TBrowserConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TBrowserConfigPageForm"), {ClassIDAttribute(QStringLiteral("BrowserConfigPage"))});
  return info;
}

// The backslash separates the levels of the path, and each level is translated by itself:
// untranslated, the result is "GUI\Browser".
QString TBrowserConfigPageForm::GetPath() {
  return Translate("GUI") + QLatin1Char('\\') + Translate("Browser");
}

TBrowserConfigPageForm::TBrowserConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      GroupBox9(new QGroupBox(Translate("Browser Options"), pnlMain)),
      clbBrowserOptions(new QListWidget(GroupBox9)),
      GroupBox11(new QGroupBox(Translate("Additional File Extensions"), pnlMain)),
      edExtraFileExtensions(new QLineEdit(GroupBox11)),
      GroupBox8(new QGroupBox(Translate("Quick Folders"), pnlMain)),
      lbHotDirs(new QListWidget(GroupBox8)),
      btnHotDirsAdd(new QPushButton(Translate("Add..."), GroupBox8)),
      btnHotDirsDelete(new QPushButton(Translate("Remove"), GroupBox8)) {
  clbBrowserOptions->setObjectName(QStringLiteral("clbBrowserOptions"));
  edExtraFileExtensions->setObjectName(QStringLiteral("edExtraFileExtensions"));
  lbHotDirs->setObjectName(QStringLiteral("lbHotDirs"));
  // Several folders can be marked at once, which RemoveHotDirs relies on to remove them in one go.
  lbHotDirs->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnHotDirsAdd->setObjectName(QStringLiteral("btnHotDirsAdd"));
  btnHotDirsDelete->setObjectName(QStringLiteral("btnHotDirsDelete"));
  (new QVBoxLayout(GroupBox9))->addWidget(clbBrowserOptions);
  (new QVBoxLayout(GroupBox11))->addWidget(edExtraFileExtensions);
  auto* hotDirs = new QVBoxLayout(GroupBox8);
  hotDirs->addWidget(lbHotDirs);
  auto* buttons = new QHBoxLayout;
  // The stretch takes the free width in front of the buttons and so pushes them to the end of the
  // row.
  buttons->addStretch(1);
  buttons->addWidget(btnHotDirsAdd);
  buttons->addWidget(btnHotDirsDelete);
  hotDirs->addLayout(buttons);
  GroupBox8->setFixedHeight(140);
  auto* layout = new QVBoxLayout(pnlMain);
  // Only the options group has a stretch factor, so it takes the spare height while the folder
  // group stays at its fixed 140 pixels.
  layout->addWidget(GroupBox9, 1);
  layout->addWidget(GroupBox11);
  layout->addWidget(GroupBox8);
  connect(btnHotDirsAdd, &QPushButton::clicked, this, [this] { AddHotDir(); });
  connect(btnHotDirsDelete, &QPushButton::clicked, this, [this] { RemoveHotDirs(); });
}

// The base class goes first, then each widget is loaded. The folders are appended to the list,
// which is empty at this point, so a second call would list them twice.
void TBrowserConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  TGUIEnumSet<TBrowserOptions>::ToCheckListBox(*clbBrowserOptions, ReadBrowserOptions(config));
  edExtraFileExtensions->setText(config.ReadString(kExtensionsCategory, kExtensionsSection, kExtensionsKey, QString()));
  lbHotDirs->addItems(ReadHotDirs(config));
}

void TBrowserConfigPageForm::AddHotDir() {
  // The dialog returns an empty string when it is cancelled, and then no row is added.
  const QString folder = QFileDialog::getExistingDirectory(this, Translate("Add folder"), QString(),
                                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (!folder.isEmpty()) lbHotDirs->addItem(folder);
}

void TBrowserConfigPageForm::RemoveHotDirs() {
  // Deleting a QListWidgetItem also takes it out of its list. selectedItems returns a separate
  // list of pointers, so the loop is not disturbed by the rows that vanish.
  for (QListWidgetItem* item : lbHotDirs->selectedItems()) delete item;
}

void TBrowserConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  WriteBrowserOptions(config, TGUIEnumSet<TBrowserOptions>::FromCheckListBox(*clbBrowserOptions));
  // The text is stored as typed; this page neither splits nor checks it.
  config.WriteString(kExtensionsCategory, kExtensionsSection, kExtensionsKey, edExtraFileExtensions->text());
  QStringList hotDirs;
  // Folders are collected from the top row down, so the stored order is the one shown. The whole
  // list is written each time, which is how removed folders disappear from the configuration.
  for (int i = 0; i < lbHotDirs->count(); ++i) hotDirs.append(lbHotDirs->item(i)->text());
  WriteHotDirs(config, hotDirs);
}
