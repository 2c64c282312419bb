/*
 * Shows the runtime configuration pages in a stack beside a menu tree and applies, saves or
 * abandons their edits. The constructor builds the widgets, creates the pages and records each
 * page and its sheet index in the parallel vectors fPages and fPageIndices, which PageOfSheet
 * searches. Tree selection reaches the stack through tvMenuChange. The first show picks the
 * starting page, and the destructor stores the class ID of the open one. OK, Apply and Save
 * Configuration go through SaveAllPages, followed by a Flush where the configuration is to be
 * written permanently.
 */
#include "GUI/Config/TControlPanelForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigPageTree.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/TBaseConfigPageForm.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString kControlPanelSection = QStringLiteral("ControlPanel");
const QString kActivePageKey = QStringLiteral("ActivePage");

// Whether the page's class declares the interface (ImplementsInterfaceAttribute) and the page has it.
bool PageImplements(const TBaseConfigPageForm& iPage, const TGUID& iIID) {
  // The search goes from the page's own class up to the root. The first entry with the GUID
  // decides, even when its answer is no, so a derived class's declaration takes precedence over an
  // ancestor's.
  for (const TFormClass* current = &iPage.FormClass(); current; current = current->Parent())
    for (const TAttribute& attribute : current->Attributes()) {
      if (attribute.Kind != kImplementsInterfaceAttribute) continue;
      const auto supported = attribute.Value1.value<TSupportedInterface>();
      if (supported.GUID == iIID) return supported.IsSupportedBy(static_cast<const IConfigPage*>(&iPage));
    }
  return false;
}

QPushButton* NewPanelButton(const QString& iText, const char* iName, int iWidth, QWidget* iParent) {
  auto* button = new QPushButton(iText, iParent);
  button->setObjectName(QString::fromLatin1(iName));
  button->setFixedSize(iWidth, 25);
  return button;
}

}  // namespace

const TFormClass& TControlPanelForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TControlPanelForm, TBaseInstanceForm>(
      QStringLiteral("TControlPanelForm"), {ClassIDAttribute(QStringLiteral("ControlPanel"))});
  return info;
}

TControlPanelForm::TControlPanelForm(QWidget* iOwner, const TGUID& iDefaultPage,
                                     const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance), fDefaultPage(iDefaultPage) {
  resize(794, 540);
  Panel11 = new QWidget(this);
  Panel11->setObjectName(QStringLiteral("Panel11"));
  Panel11->setFixedHeight(41);
  btnSaveConfig = NewPanelButton(Translate("Save Configuration"), "btnSaveConfig", 145, Panel11);
  btnOk = NewPanelButton(Translate("OK"), "btnOk", 75, Panel11);
  btnApply = NewPanelButton(Translate("Apply"), "btnApply", 75, Panel11);
  btnCancel = NewPanelButton(Translate("Cancel"), "btnCancel", 75, Panel11);
  btnOk->setDefault(true);
  auto* buttons = new QHBoxLayout(Panel11);
  buttons->setContentsMargins(6, 8, 6, 8);
  buttons->addWidget(btnSaveConfig);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnApply);
  buttons->addWidget(btnCancel);
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  tvMenu = new QTreeWidget(Panel1);
  tvMenu->setObjectName(QStringLiteral("tvMenu"));
  tvMenu->setHeaderHidden(true);
  tvMenu->setIndentation(19);
  tvMenu->setFixedWidth(201);
  tvMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pcConfig = new QStackedWidget(Panel1);
  pcConfig->setObjectName(QStringLiteral("pcConfig"));
  auto* body = new QHBoxLayout(Panel1);
  body->addWidget(tvMenu);
  body->addWidget(pcConfig, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Panel1, 1);
  layout->addWidget(Panel11);
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnSaveConfig, &QPushButton::clicked, this, [this] { btnSaveConfigClick(); });
  connect(tvMenu, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* iNode) { tvMenuChange(iNode); });
  // Handled on click and not on a change of the current item, so that repeated clicks on the same
  // category fold and unfold it.
  connect(tvMenu, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* iNode) {
    if (NodeStateIndex(*iNode) == -1) iNode->setExpanded(!iNode->isExpanded());
  });

  setWindowTitle(QStringLiteral("Trevalon ") + Translate("Control Panel"));
  fAutoSave = Instance()->GetOptions().Contains(goControlPanelAutoSave);
  // With automatic saving, OK already writes the configuration, so the separate button is hidden.
  btnSaveConfig->setVisible(!fAutoSave);
  // A page's request to close the configuration has no effect here.
  for (const TConfigPageEntry& entry :
       CreateConfigPages(Instance(), *tvMenu, *pcConfig, true,
                         [](IConfigPageAdapter& iAdapter) { return iAdapter.IsRuntimeConfigPage(); })) {
    // Both vectors must grow together, since PageOfSheet pairs them by position.
    fPages.push_back(entry.Page);
    fPageIndices.push_back(entry.PageIndex);
  }
  // Must follow page creation: the filter above leaves out pages not marked as runtime pages, and
  // only then is it clear which categories have no page.
  DeleteEmptyCategoryNodes(*tvMenu);
  // No sheet shows until a page is chosen.
  auto* noPage = new QWidget(pcConfig);
  // A stacked widget makes its first sheet current by itself, so the blank one has to be selected
  // explicitly. Its index is not in fPageIndices, so PageOfSheet returns null for it.
  pcConfig->setCurrentIndex(pcConfig->addWidget(noPage));
}

TControlPanelForm::~TControlPanelForm() {
  // The child widgets are deleted only after this body, in the base class destructors, so the
  // stack and the pages can still be used here. If the blank sheet is showing, an empty string
  // replaces the stored ID.
  const TBaseConfigPageForm* active = PageOfSheet(pcConfig->currentIndex());
  Instance()->GetConfig()->WriteString(QStringLiteral("preferences"), kControlPanelSection, kActivePageKey,
                                       active ? active->FormClass().GetClassID() : QString());
}

TBaseConfigPageForm* TControlPanelForm::PageOfSheet(int iIndex) const {
  for (std::size_t i = 0; i < fPages.size(); ++i)
    if (fPageIndices[i] == iIndex) return fPages[i];
  return nullptr;
}

void TControlPanelForm::showEvent(QShowEvent* iEvent) {
  TBaseInstanceForm::showEvent(iEvent);
  // The exchange returns the old flag and clears it, so hiding and showing the window again does
  // not move the user to another page.
  if (std::exchange(fFirstShow, false)) FirstShow();
}

void TControlPanelForm::FirstShow() {
  const QString stored = Instance()->GetConfig()->ReadString(QStringLiteral("preferences"),
                                                             kControlPanelSection, kActivePageKey, {});
  // Nodes are visited in tree order and the first match wins. If none matches, for example because
  // the stored page no longer exists, the blank sheet stays.
  for (QTreeWidgetItemIterator it(tvMenu); *it; ++it) {
    const TBaseConfigPageForm* page = NodeStateIndex(**it) >= 0 ? PageOfSheet(NodeStateIndex(**it)) : nullptr;
    if (!page) continue;
    const bool wanted = (fDefaultPage == kControlPanelLastPage && page->FormClass().GetClassID() == stored) ||
                        PageImplements(*page, fDefaultPage);
    if (!wanted) continue;
    tvMenu->scrollToItem(*it);
    tvMenu->setFocus();
    tvMenu->setCurrentItem(*it);
    // Called directly as well, because setCurrentItem emits no signal if the item is already
    // current, and the sheet would then stay blank.
    tvMenuChange(*it);
    return;
  }
}

void TControlPanelForm::tvMenuChange(QTreeWidgetItem* iNode) {
  if (!iNode) return;
  if (NodeStateIndex(*iNode) < 0) return;
  pcConfig->setCurrentIndex(NodeStateIndex(*iNode));
}

void TControlPanelForm::SaveAllPages(bool iPermanently) {
  for (TBaseConfigPageForm* page : fPages) {
    // Save comes before SavePermanently, so the permanent save includes the edits just applied. If
    // a page raises, the pages after it are not saved.
    page->Save();
    if (iPermanently) page->SavePermanently();
  }
}

void TControlPanelForm::btnOkClick() {
  SaveAllPages(fAutoSave);
  // One Flush after the loop covers the permanent saves of all pages.
  if (fAutoSave) Instance()->GetConfig()->Flush();
  done(QDialog::Accepted);
}

void TControlPanelForm::btnApplyClick() {
  // Without permanent saving or a Flush; the window stays open.
  SaveAllPages(false);
}

void TControlPanelForm::btnCancelClick() {
  // Must call done and not reject: this class's reject leads back here, so that Escape also asks,
  // and calling it would recurse without end. Edits already applied with Apply are not taken back.
  if (ConfirmYesNo(Translate("Discard all changes and close?"))) done(QDialog::Rejected);
}

void TControlPanelForm::btnSaveConfigClick() {
  if (!ConfirmYesNo(Translate("Permanently save the current configuration?"), true)) return;
  // Pending edits on every page are applied too, not only those confirmed earlier with Apply.
  SaveAllPages(true);
  Instance()->GetConfig()->Flush();
}
