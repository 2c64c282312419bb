/*
 * Shows two folder paths in read-only fields, each with a button that opens the folder. The
 * constructor builds the fields empty, and FormCreate fills them from the instance's root folder.
 * A button reads its field at the moment of the click, so it can be connected before the path is
 * known. There is no save method, as nothing here can be changed.
 */
#include "modules/CoreGUI/ConfigPages/TDataFoldersConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Hands back two things: the group as the result, for the caller's layout, and the edit through
// oEdit, for the caller's member. The group owns the edit, so the member must not be used once the
// group is gone.
QGroupBox* NewFolderGroup(const QString& iCaption, const QString& iText, const char* iName, QWidget* iParent,
                          QLineEdit*& oEdit) {
  auto* group = new QGroupBox(iCaption, iParent);
  auto* text = new QLabel(iText, group);
  text->setWordWrap(true);
  oEdit = new QLineEdit(group);
  oEdit->setObjectName(QString::fromLatin1(iName));
  // Read-only rather than disabled, so the path can still be selected and copied.
  oEdit->setReadOnly(true);
  auto* explore = new QPushButton(Translate("Explore Folder..."), group);
  // oEdit refers to the caller's member; the lambda gets its own copy of the pointer and does not
  // depend on that member afterwards.
  QLineEdit* edit = oEdit;
  // The edit is also the context object of the connection, so the connection ends when the edit is
  // destroyed and the lambda never meets a dangling pointer.
  QObject::connect(explore, &QPushButton::clicked, edit, [edit] { ExploreFolder(edit->text()); });
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(text);
  layout->addWidget(oEdit);
  layout->addWidget(explore, 0, Qt::AlignLeft);
  return group;
}

}  // namespace

const TConfigPageFormClass& TDataFoldersConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TDataFoldersConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TDataFoldersConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("DataFoldersConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TDataFoldersConfigPageForm::GetPath() {
  return Translate("Advanced") + QLatin1Char('\\') + Translate("Data Folders");
}

TDataFoldersConfigPageForm::TDataFoldersConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* introduction = new QLabel(
      Translate("The software stores its data and configuration files in two folders whose locations depend on the "
                "way you installed the software. The folder locations are determined automatically and are "
                "displayed here for reference only. We recommend that you do not open or edit data or "
                "configuration files unless you are an advanced user."),
      pnlMain);
  introduction->setWordWrap(true);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(introduction);
  // The call sets edRootFolder before it returns the group, so the member is valid as soon as this
  // statement is done.
  layout->addWidget(NewFolderGroup(Translate("Root Data Folder"), Translate("This folder contains all other data folders."),
                                   "edRootFolder", pnlMain, edRootFolder));
  layout->addWidget(NewFolderGroup(Translate("Config Folder"),
                                   Translate("This folder contains all the configuration files (*.ini)."),
                                   "edConfigFolder", pnlMain, edConfigFolder));
  layout->addStretch();
}

void TDataFoldersConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  const QString root = Instance()->GetRootFolder();
  edRootFolder->setText(root);
  // No separator is put between the root and "config", so the root folder must end in one. On
  // Linux "/data/" gives "/data/config/", while "/data" would give "/dataconfig/". The closing
  // separator is that of the platform, a backslash on Windows.
  edConfigFolder->setText(root + QStringLiteral("config") + QDir::separator());
}
