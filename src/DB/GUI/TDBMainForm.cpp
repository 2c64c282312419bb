#include "DB/GUI/TDBMainForm.h"

#include "DB/GUI/TreeViews/TDBBrowserTreeView.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

#include <QAction>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

const TDBFormClass& TDBMainForm::FormClassInfo() {
  static const auto info = TDBFormClass::Declare<TDBMainForm, TBaseDBForm>(QStringLiteral("TDBMainForm"), {});
  return info;
}

TDBMainForm::TDBMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase) {
  setWindowFlags(Qt::Window);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  fItemTreeView = new TDBItemTreeView(splitter, iInstance, iDatabase);
  fBrowserTreeView = new TDBBrowserTreeView(splitter, iInstance, iDatabase, fItemTreeView);
  splitter->addWidget(fBrowserTreeView);
  splitter->addWidget(fItemTreeView);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({250, 650});
  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  fNewFolderAction = toolbar->addAction(Translate("New Folder"), fBrowserTreeView, &TDBBrowserTreeView::NewFolder);
  fNewFolderAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar);
  layout->addWidget(splitter, 1);
  setWindowTitle(Caption());
  resize(900, 600);
  fBrowserTreeView->setFocus();
}

QString TDBMainForm::Caption() const {
  QString caption = FormatText(QStringLiteral("%s - %s"), {QStringLiteral("TrevalonDB"), fDatabase->GetCaption()});
  const Ref<IStrings> stations = fDatabase->GetStations();
  if (stations && stations->GetCount() >= 2)
    caption = FormatText(QStringLiteral("%s - %s"), {caption, stations->GetValue(fDatabase->GetStation())});
  const QString instance = Instance()->GetInstanceName();
  return instance.isEmpty() ? caption : instance + QStringLiteral(" - ") + caption;
}
