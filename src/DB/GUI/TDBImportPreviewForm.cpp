/*
 * Shows two playlists, one per tab, in a single tree view and lets the user choose whether and how
 * the unidentified items are added. ShowTab swaps the list under the view, while the check box
 * enables the folder and type boxes. The stored choices are read in the constructor and written
 * back in the destructor. Callers read the result through the getters while the dialog still
 * exists.
 */
#include "DB/GUI/TDBImportPreviewForm.h"

#include "DB/DBFolderTree.h"
#include "DB/GUI/DBGUITools.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IDBConnection.h"
#include "Playlist/IPlaylist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QString kPreviewPreferences = QStringLiteral("preferences");

}  // namespace

const TFormClass& TDBImportPreviewForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TDBImportPreviewForm, TBaseModalDBForm>(QStringLiteral("TDBImportPreviewForm"), {});
  return info;
}

TDBImportPreviewForm::TDBImportPreviewForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                           const Ref<IDBConnection>& iDatabase, const Ref<IPlaylist>& iModified,
                                           const Ref<IPlaylist>& iNew)
    : TBaseModalDBForm(FormClassInfo(), iOwner, iInstance, iDatabase),
      fPlaylistModified(iModified),
      fPlaylistNew(iNew),
      fPreferencesSection(QStringLiteral("DBImportPreview ") + iDatabase->GetUniqueID()) {
  // The members are initialised before this point, and the section name contains the database's
  // unique ID, so each library keeps its own choices.
  setWindowTitle(Translate("Import Preview"));
  setSizeGripEnabled(true);
  fTabs = new QTabBar(pnlMain);
  fTabs->addTab(Translate("Modified Items") + QStringLiteral(" (%1)").arg(iModified->GetCount()));
  fTabs->addTab(Translate("Unidentified Items") + QStringLiteral(" (%1)").arg(iNew->GetCount()));
  fTreeView = new TTextPlaylistTreeView(pnlMain, QString(), iInstance);
  fTreeView->UseColumns(1u << TTextPlaylistTreeView::tcID | 1u << TTextPlaylistTreeView::tcExtID |
                        1u << TTextPlaylistTreeView::tcTitle | 1u << TTextPlaylistTreeView::tcArtist |
                        1u << TTextPlaylistTreeView::tcDuration | 1u << TTextPlaylistTreeView::tcFilename);
  cbAddNew = new QCheckBox(Translate("Add unidentified item as new items to Library"), pnlMain);
  cbFolder = new QComboBox(pnlMain);
  cbFolder->setMaxVisibleItems(24);
  cbItemType = new QComboBox(pnlMain);
  // Types are added in ordinal order, which makes the box's index equal to the ordinal. GetAddType
  // and the restored selection below both rely on that.
  for (int type = 0; type < TEnum<TPlaylistItemType>::Count(); ++type)
    cbItemType->addItem(TEnum<TPlaylistItemType>::ToCaption(TEnum<TPlaylistItemType>::FromOrd(type)));
  auto* options = new QFormLayout;
  options->addRow(cbAddNew);
  options->addRow(Translate("Add to folder:"), cbFolder);
  options->addRow(Translate("Set type:"), cbItemType);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fTabs);
  layout->addWidget(fTreeView, 1);
  layout->addLayout(options);

  // Called before the signal is connected, so the first list is set exactly once. With 0 modified
  // and 5 new items tab 1 opens; with both lists empty it is tab 0.
  ShowTab(iModified->GetCount() == 0 && iNew->GetCount() > 0 ? 1 : 0);
  connect(fTabs, &QTabBar::currentChanged, this, [this](int iIndex) { ShowTab(iIndex); });

  GetFolderList(fDatabase->GetFolders({}), true, fFolders);
  IConfiguration& config = *iInstance->GetConfig();
  FillFolderComboBox(fFolders, *cbFolder,
                     config.ReadString(kPreviewPreferences, fPreferencesSection, QStringLiteral("AddFolder"), {}));
  cbAddNew->setChecked(config.ReadOnOff(kPreviewPreferences, fPreferencesSection, QStringLiteral("AddNew"), true));
  // A missing entry reads as the key of pitUnknown, and a key that matches no type falls back to
  // pitUnknown as well.
  cbItemType->setCurrentIndex(TEnum<TPlaylistItemType>::FromKey(
      config.ReadString(kPreviewPreferences, fPreferencesSection, QStringLiteral("AddType"),
                        TEnum<TPlaylistItemType>::ToKey(pitUnknown)),
      pitUnknown));
  connect(cbAddNew, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  // The stored check mark was set before the connection existed, so the two boxes get their
  // enabled state from this direct call.
  UpdateControls();
  resize(760, 520);
}

TDBImportPreviewForm::~TDBImportPreviewForm() {
  // The view is a child widget and is destroyed after this class's own members. Taking the list
  // away first ends its use of the playlist before those references are released.
  fTreeView->SetList({});
  // Stored whatever the check box says: the choice of folder and type is kept for the next import.
  IConfiguration& config = *Instance()->GetConfig();
  config.WriteOnOff(kPreviewPreferences, fPreferencesSection, QStringLiteral("AddNew"), GetAddNew());
  config.WriteString(kPreviewPreferences, fPreferencesSection, QStringLiteral("AddFolder"), GetAddFolder());
  config.WriteString(kPreviewPreferences, fPreferencesSection, QStringLiteral("AddType"),
                     TEnum<TPlaylistItemType>::ToKey(GetAddType()));
}

void TDBImportPreviewForm::ShowTab(int iIndex) {
  if (fTabs->currentIndex() != iIndex) {
    // Without the blocker the tab change would emit currentChanged and enter ShowTab a second
    // time. After a click the tab is already current, so this block is skipped and just the list
    // changes.
    const QSignalBlocker blocker(fTabs);
    fTabs->setCurrentIndex(iIndex);
  }
  fTreeView->SetList(iIndex == 1 ? fPlaylistNew : fPlaylistModified);
}

void TDBImportPreviewForm::UpdateControls() {
  cbFolder->setEnabled(cbAddNew->isChecked());
  cbItemType->setEnabled(cbAddNew->isChecked());
}

bool TDBImportPreviewForm::GetAddNew() const {
  return cbAddNew->isChecked();
}

QString TDBImportPreviewForm::GetAddFolder() const {
  // With no folder selected the data is an invalid QVariant, which converts to an empty string.
  return cbFolder->currentData().toString();
}

TPlaylistItemType TDBImportPreviewForm::GetAddType() const {
  // An empty selection has index -1, which is raised to 0 and so yields the first type.
  return TEnum<TPlaylistItemType>::FromOrd(std::max(0, cbItemType->currentIndex()));
}
