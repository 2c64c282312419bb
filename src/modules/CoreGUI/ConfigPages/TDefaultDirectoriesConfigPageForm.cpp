/*
 * Edits one folder per value of TDefaultDirectory in a two-column tree. FormCreate adds the rows
 * from the configuration, a change of the current row opens the folder editor on it, and
 * SavePermanently writes each row back. The rows are the only store in between: column 0 is both
 * the text on screen and the key to write, column 1 the value. An edit still open has to be ended
 * before the rows are read.
 */
#include "modules/CoreGUI/ConfigPages/TDefaultDirectoriesConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/TFolderEditLink.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kDefaultDirectoriesCategory = QStringLiteral("defaultdirectories");
const QString kDefaultDirectoriesSection = QStringLiteral("DefaultDirectories");

}  // namespace

const TConfigPageFormClass& TDefaultDirectoriesConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TDefaultDirectoriesConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TDefaultDirectoriesConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("DefaultDirectoriesConfigPage"))});
  return info;
}

QString TDefaultDirectoriesConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Default Directories");
}

TDefaultDirectoriesConfigPageForm::TDefaultDirectoriesConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      tvDirectories(new QTreeWidget(pnlMain)),
      fEditLink(new TFolderEditLink(tvDirectories)) {
  tvDirectories->setObjectName(QStringLiteral("tvDirectories"));
  tvDirectories->setRootIsDecorated(false);
  tvDirectories->setHeaderLabels({Translate("Action"), Translate("Directory")});
  tvDirectories->header()->setStretchLastSection(true);
  tvDirectories->setItemDelegateForColumn(1, fEditLink);
  // An item is editable as a whole, including its key in column 0. With all triggers off, a click
  // or key press opens no editor, and the only way in is the call below, which names column 1.
  tvDirectories->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Editing starts once the selection change is over.
  connect(tvDirectories, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* iItem) {
    // The current item is null when the tree has none left, for example after it was cleared.
    if (!iItem) return;
    QTimer::singleShot(0, this, [this, item = iItem] {
      // The timer fires on the next pass of the event loop, when the current row may have moved
      // on. Going quickly from row 1 to row 2 queues two calls, and the first finds another
      // current item and does nothing. The pointer is compared before it is used.
      if (tvDirectories->currentItem() == item) tvDirectories->editItem(item, 1);
    });
  });
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(tvDirectories);
}

void TDefaultDirectoriesConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  for (int directory = 0; directory < TEnum<TDefaultDirectory>::Count(); ++directory) {
    // The key is shown untranslated because saving reads it back from the row; translating it here
    // would change the names in the configuration.
    const QString key = TEnum<TDefaultDirectory>::ToKey(TDefaultDirectory(directory));
    // Passing the tree to the constructor appends the row and makes the tree its owner. A key that
    // is not stored gives an empty folder.
    auto* item = new QTreeWidgetItem(tvDirectories, {key, config.ReadString(kDefaultDirectoriesCategory,
                                                                            kDefaultDirectoriesSection, key, {})});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  // Done after the loop, since the width is measured from the rows present.
  tvDirectories->resizeColumnToContents(0);
}

void TDefaultDirectoriesConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  // Text typed in an open editor is not in the item yet, so ending the edit first lets the loop
  // below see it.
  fEditLink->EndEdit();
  IConfiguration& config = *Instance()->GetConfig();
  for (int row = 0; row < tvDirectories->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = tvDirectories->topLevelItem(row);
    // Empty folders are written as well, so clearing a row replaces the folder stored before.
    config.WriteString(kDefaultDirectoriesCategory, kDefaultDirectoriesSection, item->text(0), item->text(1));
  }
}
