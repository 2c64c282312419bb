/*
 * Puts the log view into a window with a tool bar for clearing and filtering. The view owns the
 * filter: a menu click reads it, changes one category and sets it again, and the menu's check
 * marks are refreshed from it whenever the menu opens. Clearing empties the logger's list, and the
 * view follows through the list's messages. Column widths are loaded at the end of the constructor
 * and saved in the destructor.
 */
#include "GUI/TSystemLogViewerForm.h"

#include "GUI/ColumnState.h"
#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TPngImageList.h"
#include "GUI/TSystemLogTreeView.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Logging/ILogEntryList.h"
#include "Classes/Logging/ILogger.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Loading and saving must use the same pair of names, or the stored layout is not found again.
const QString kColumnCategory = QStringLiteral("preferences");
const QString kColumnSection = QStringLiteral("SystemLog");

}  // namespace

// The declaration is made once, at the first call. The order of the images matters: the
// constructor fetches them by position, 0 for Clear and 1 for Filter.
const TFormClass& TSystemLogViewerForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TSystemLogViewerForm, TBaseInstanceForm>(
      QStringLiteral("TSystemLogViewerForm"),
      {PNGImageAttribute(QStringLiteral("icons8__16__Broom_16")),
       PNGImageAttribute(QStringLiteral("icons8__16__Filled_Filter_16"))});
  return info;
}

TSystemLogViewerForm::TSystemLogViewerForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance) {
  // A window of its own with its own task bar entry, whoever opened it.
  setWindowFlags(Qt::Window);
  setWindowTitle(Translate("System Log"));
  resize(535, 348);
  auto* layout = new QVBoxLayout(this);

  auto* toolBar = new QToolBar(this);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  const TPngImageList& images = GetImages();
  QAction* clear = toolBar->addAction(images.Icon(0), Translate("Clear"));
  connect(clear, &QAction::triggered, this, [this] { ClearLog(); });
  toolBar->addSeparator();
  fViewMenu = new QMenu(this);
  for (int i = 0; i < TEnum<TLogCategory>::Count(); ++i) {
    const auto category = TEnum<TLogCategory>::FromOrd(i);
    QAction* item = fViewMenu->addAction(TEnum<TLogCategory>::ToCaption(category));
    // The ordinal lets ViewMenuPopup find the category that belongs to the action.
    item->setData(i);
    item->setCheckable(true);
    // Connected to triggered and not to toggled: setChecked in ViewMenuPopup does not emit
    // triggered, so refreshing the marks cannot change the filter. The view is created further
    // down, which is fine since the handler reads fTreeView only when it runs.
    connect(item, &QAction::triggered, this, [this, category](bool iChecked) {
      TLogCategories filter = fTreeView->Filter();
      if (iChecked)
        filter.Include(category);
      else
        filter.Exclude(category);
      fTreeView->SetFilter(filter);
    });
  }
  connect(fViewMenu, &QMenu::aboutToShow, this, [this] { ViewMenuPopup(); });
  auto* filterButton = new QToolButton(toolBar);
  filterButton->setText(Translate("Filter"));
  filterButton->setIcon(images.Icon(1));
  filterButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  filterButton->setPopupMode(QToolButton::InstantPopup);
  filterButton->setMenu(fViewMenu);
  toolBar->addWidget(filterButton);
  layout->addWidget(toolBar);

  fTreeView = new TSystemLogTreeView(this, Instance());
  layout->addWidget(fTreeView, 1);

  // The button row has a widget of its own so that showEvent can show or hide it as a whole.
  fModalButtons = new QWidget(this);
  auto* buttons = new QHBoxLayout(fModalButtons);
  buttons->addStretch();
  auto* close = new QPushButton(Translate("Close"), fModalButtons);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  layout->addWidget(fModalButtons);

  // The view's constructor has set its default widths by now, so a stored layout replaces them.
  LoadColumnState(*Instance()->GetConfig(), kColumnCategory, kColumnSection, *fTreeView->header(), {});
}

// The header belongs to the view, so its state is saved first. The view is then deleted here; left
// to QWidget's destructor, it would outlive the TBaseInstanceForm part of this window.
TSystemLogViewerForm::~TSystemLogViewerForm() {
  SaveColumnState(*Instance()->GetConfig(), kColumnCategory, kColumnSection, *fTreeView->header(), {});
  delete fTreeView;
}

// Whether the window is modal is settled only when it is shown, not in the constructor. The
// translated title must keep its single %s, as it serves as the format; a percent sign in the
// instance's name is harmless because the name is an argument.
void TSystemLogViewerForm::showEvent(QShowEvent* iEvent) {
  setWindowTitle(QString::asprintf(Translate("System Log - %s").toUtf8().constData(),
                                   Instance()->GetName().toUtf8().constData()));
  fModalButtons->setVisible(isModal());
  TBaseInstanceForm::showEvent(iEvent);
}

void TSystemLogViewerForm::ViewMenuPopup() {
  for (QAction* item : fViewMenu->actions())
    item->setChecked(fTreeView->Filter().Contains(TEnum<TLogCategory>::FromOrd(item->data().toInt())));
}

void TSystemLogViewerForm::ClearLog() {
  if (!ConfirmYesNo(Translate("Are you sure you want to clear the system log?"))) return;
  Instance()->GetLogger()->GetEntries()->Clear();
}
