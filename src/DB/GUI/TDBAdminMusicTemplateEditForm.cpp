/*
 * Lets the user edit one music template on three tabs. The constructor builds the widgets, loads
 * the folder list, clones the block configurations and import settings, and then calls
 * tcBlockChange to show the first block. After that the handlers for tabs, combo boxes and folders
 * reach their data through CurrentBlock(), so the selected tab alone decides which copy they
 * change. btnOkClick is the one place where these copies go back into the template. Folder list
 * rows, combo box rows and tabs are all mapped to data by position, so their order has to match
 * the data behind them.
 */
#include "DB/GUI/TDBAdminMusicTemplateEditForm.h"

#include "DB/DBFolderTree.h"
#include "DB/GUI/TDBMusicBlockTreeView.h"
#include "DB/GUI/TEditDBMusicBlockConfigForm.h"
#include "DB/GUI/TEditDBTransitionRuleListForm.h"
#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTransitionTemplate.h"
#include "DB/TDBMusicBlockConfigItem.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/DialogButtons.h"
#include "GUI/MessageDialogs.h"

#include "Playlist/IPlaylistImportSettings.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// The order of the steps matters. The folder list is loaded before the block page, which receives
// it as its drag source, and the copies are made before the signals are connected. Adding the
// first tab to a QTabBar already emits currentChanged, and a handler connected by then would find
// no block copy to show.
TDBAdminMusicTemplateEditForm::TDBAdminMusicTemplateEditForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                             const Ref<IDBConnection>& iDatabase,
                                                             const Ref<IDBMusicTemplate>& iTemplate, bool iIsNew)
    : TBaseDBForm(iOwner, iInstance, iDatabase),
      pcMain(new QTabWidget(this)),
      tsGeneral(new QWidget(pcMain)),
      tsFolders(new QWidget(pcMain)),
      tsTransitions(new QWidget(pcMain)),
      edName(new QLineEdit(tsGeneral)),
      memDescription(new QPlainTextEdit(tsGeneral)),
      tcBlock(new QTabBar(tsFolders)),
      cbBlockSource(new QComboBox(tsFolders)),
      cbFolderMode(new QComboBox(tsFolders)),
      btnConfigureImportSettings(new QPushButton(Translate("Configure..."), tsFolders)),
      pnlBlockConfig(new QWidget(tsFolders)),
      lbAvailableFolders(new QListWidget(tsFolders)),
      pnlTransitions(new QWidget(tsTransitions)),
      fTemplate(iTemplate),
      fIsNew(iIsNew) {
  setObjectName(QStringLiteral("DBAdminMusicTemplateEditForm"));
  setWindowTitle(Translate("Edit Music Template"));
  resize(900, 700);
  edName->setObjectName(QStringLiteral("edName"));
  btnConfigureImportSettings->setObjectName(QStringLiteral("btnConfigureImportSettings"));
  lbAvailableFolders->setObjectName(QStringLiteral("lbAvailableFolders"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain, 1);
  pcMain->addTab(tsGeneral, Translate("General"));
  pcMain->addTab(tsFolders, Translate("Block Definition"));
  pcMain->addTab(tsTransitions, Translate("Transitions"));

  auto* general = new QVBoxLayout(tsGeneral);
  auto* gbGeneral = new QGroupBox(Translate("General"), tsGeneral);
  auto* form = new QFormLayout(gbGeneral);
  form->addRow(Translate("Name:"), edName);
  form->addRow(Translate("Description:"), memDescription);
  general->addWidget(gbGeneral, 1);

  auto* folders = new QVBoxLayout(tsFolders);
  folders->addWidget(tcBlock);
  auto* gbSettings = new QGroupBox(Translate("Settings"), tsFolders);
  auto* settings = new QFormLayout(gbSettings);
  auto* sourceRow = new QHBoxLayout;
  sourceRow->addWidget(cbBlockSource, 1);
  sourceRow->addWidget(btnConfigureImportSettings);
  settings->addRow(Translate("Source:"), sourceRow);
  settings->addRow(Translate("Mode:"), cbFolderMode);
  folders->addWidget(gbSettings);
  folders->addWidget(pnlBlockConfig, 2);
  auto* gbAvailable = new QGroupBox(Translate("Available Folders"), tsFolders);
  (new QVBoxLayout(gbAvailable))->addWidget(lbAvailableFolders);
  folders->addWidget(gbAvailable, 1);
  lbAvailableFolders->setDragEnabled(true);
  lbAvailableFolders->setDragDropMode(QAbstractItemView::DragOnly);

  auto* transitions = new QVBoxLayout(tsTransitions);
  transitions->addWidget(pnlTransitions, 1);
  auto* explanation = new QLabel(Translate("The scheduler inserts transition jingles between songs added by \"Music "
                                           "block\" and \"Fill with music\" items. The first matching rule decides."),
                                 tsTransitions);
  explanation->setWordWrap(true);
  transitions->addWidget(explanation);

  auto* buttons = AddOKCancelButtons(*this, *layout, ShowingErrors([this] { btnOkClick(); }));
  btnOk = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);

  // fFolders stays parallel to the lines of lbAvailableFolders: line n of the widget is entry n
  // here. The value is the caption, the data is the depth in the tree, and the name is what
  // lbAvailableFoldersDblClick stores in a new entry.
  fFolders = iInstance->GetFactory()->CreateStrings();
  GetFolderList(fDatabase->GetFolders({}), true, fFolders);
  for (int i = 0; i < fFolders->GetCount(); ++i) {
    // The depth becomes a text indent of two dashes per level and one space: a folder "Rock" at
    // depth 2 is shown as "---- Rock", at depth 0 as plain "Rock".
    const int depth = int(fFolders->GetData(i));
    lbAvailableFolders->addItem(QStringLiteral("--").repeated(depth) + (depth > 0 ? QStringLiteral(" ") : QString()) +
                                fFolders->GetValueFromIndex(i));
  }
  // The row numbers of both combo boxes are later cast straight to the enum types, and the enum
  // values are used as rows. This holds as long as kValues lists the values in order from 0
  // without gaps.
  for (const TDBMusicSource source : TEnumTraits<TDBMusicSource>::kValues)
    cbBlockSource->addItem(TEnum<TDBMusicSource>::ToCaption(source));
  for (const TDBMusicBlockMode mode : TEnumTraits<TDBMusicBlockMode>::kValues)
    cbFolderMode->addItem(TEnum<TDBMusicBlockMode>::ToCaption(mode));
  for (int block = 1; block <= IDBMusicTemplate::kBlockCount; ++block)
    tcBlock->addTab(FormatText(Translate("Block %d"), {block}));

  // The page is created inside the panel and fills it through a layout without margins, so it
  // lines up with the group boxes around it.
  fMusicBlockConfigForm = TEditDBMusicBlockConfigForm::Create(pnlBlockConfig, iInstance, iDatabase);
  auto* blockLayout = new QVBoxLayout(pnlBlockConfig);
  blockLayout->setContentsMargins(0, 0, 0, 0);
  blockLayout->addWidget(fMusicBlockConfigForm);
  fMusicBlockConfigForm->BlockView()->SetDragSource(lbAvailableFolders, fFolders);
  fMusicBlockConfigForm->show();

  fTransitionsConfigForm = TEditDBTransitionRuleListForm::Create(pnlTransitions, iInstance, iDatabase);
  auto* rulesLayout = new QVBoxLayout(pnlTransitions);
  rulesLayout->setContentsMargins(0, 0, 0, 0);
  rulesLayout->addWidget(fTransitionsConfigForm);
  fTransitionsConfigForm->SetList(fTemplate->GetTransitionRules());
  fTransitionsConfigForm->show();

  edName->setText(fTemplate->GetName());
  memDescription->setPlainText(fTemplate->GetDescription());
  // Blocks are numbered from 1 and the array from 0, so block 1 goes to index 0 and block 16 to
  // index 15. The array has a fixed size of 16, so kBlockCount must not grow beyond that without
  // it.
  for (int block = 1; block <= IDBMusicTemplate::kBlockCount; ++block)
    fBlockConfig[std::size_t(block - 1)] = Supports<IDBMusicBlockConfig>(fTemplate->GetBlockConfig(block)->Clone());
  fImportSettings = Supports<IPlaylistImportSettings>(fTemplate->GetImportSettings()->Clone());

  connect(tcBlock, &QTabBar::currentChanged, this, [this] { tcBlockChange(); });
  // The activated signal is emitted for a choice by the user, not for setCurrentIndex.
  // tcBlockChange can therefore set both combo boxes without writing anything back to the block it
  // is showing.
  connect(cbBlockSource, &QComboBox::activated, this, [this] { cbBlockSourceChange(); });
  connect(cbFolderMode, &QComboBox::activated, this, [this] { cbFolderModeChange(); });
  connect(btnConfigureImportSettings, &QPushButton::clicked, this,
          ShowingErrors([this] { btnConfigureImportSettingsClick(); }));
  connect(lbAvailableFolders, &QListWidget::itemDoubleClicked, this, [this] { lbAvailableFoldersDblClick(); });
  // Called by hand because the signal for the first tab was emitted before the connection existed.
  // Without this call the page would have no list until the user changed tabs.
  tcBlockChange();
  // A new template opens where its name is entered, an existing one directly at its blocks.
  pcMain->setCurrentWidget(fIsNew ? tsGeneral : tsFolders);
}

// The two pages are deleted here, while the block copies, the folder list and the template they
// were given are still held by the members. Left to the QWidget base destructor, they would go
// only after those members. Qt removes a deleted child from its parent, so nothing is deleted
// twice.
TDBAdminMusicTemplateEditForm::~TDBAdminMusicTemplateEditForm() {
  delete fMusicBlockConfigForm;
  delete fTransitionsConfigForm;
}

// QTabBar reports -1 when it has no current tab; the clamp turns that into block 1 at index 0 and
// keeps the index inside the array.
const Ref<IDBMusicBlockConfig>& TDBAdminMusicTemplateEditForm::CurrentBlock() const {
  return fBlockConfig[std::size_t(std::clamp(tcBlock->currentIndex(), 0, IDBMusicTemplate::kBlockCount - 1))];
}

// Points the page and the controls at the block of the current tab. Nothing has to be saved for
// the block being left, because the handlers write each change to its copy at once.
void TDBAdminMusicTemplateEditForm::tcBlockChange() {
  const Ref<IDBMusicBlockConfig>& block = CurrentBlock();
  fMusicBlockConfigForm->SetList(block);
  cbBlockSource->setCurrentIndex(block->GetSource());
  cbFolderMode->setCurrentIndex(block->GetMode());
  // The button state is set here as well as in cbBlockSourceChange, since setting the combo box
  // from code does not run that handler.
  btnConfigureImportSettings->setEnabled(block->GetSource() != msInternal);
}

void TDBAdminMusicTemplateEditForm::cbBlockSourceChange() {
  // A combo box without a selection reports -1, which max turns into 0, the first source, so the
  // cast never gets a negative number.
  const TDBMusicSource source = TDBMusicSource(std::max(cbBlockSource->currentIndex(), 0));
  CurrentBlock()->SetSource(source);
  btnConfigureImportSettings->setEnabled(source != msInternal);
}

void TDBAdminMusicTemplateEditForm::cbFolderModeChange() {
  CurrentBlock()->SetMode(TDBMusicBlockMode(std::max(cbFolderMode->currentIndex(), 0)));
}

void TDBAdminMusicTemplateEditForm::btnConfigureImportSettingsClick() {
  // One set of settings for the template: every external or hybrid block imports with it.
  ConfigureObjectByAdapter(Instance(), fImportSettings, nullptr);
}

void TDBAdminMusicTemplateEditForm::lbAvailableFoldersDblClick() {
  const int line = lbAvailableFolders->currentRow();
  // currentRow is -1 when no line is current. The upper bound keeps the row inside the parallel
  // folder list.
  if (line < 0 || line >= fFolders->GetCount()) return;
  const Ref<TDBMusicBlockConfigItem> entry = MakeRef<TDBMusicBlockConfigItem>(Instance());
  // The folder comes from the name in fFolders and not from the text of the line, which carries
  // the dashes of the indent.
  entry->SetFolder(fFolders->GetName(line));
  CurrentBlock()->Add(entry);
}

// Writes back all blocks, shown or not. AssignCopy fills the objects the template already owns
// instead of replacing them. accept() comes last, so an exception from a step before it leaves the
// dialog open.
void TDBAdminMusicTemplateEditForm::btnOkClick() {
  fTemplate->SetName(edName->text());
  fTemplate->SetDescription(memDescription->toPlainText());
  for (int block = 1; block <= IDBMusicTemplate::kBlockCount; ++block)
    fTemplate->GetBlockConfig(block)->AssignCopy(fBlockConfig[std::size_t(block - 1)]);
  fTemplate->GetImportSettings()->AssignCopy(fImportSettings);
  accept();
}
