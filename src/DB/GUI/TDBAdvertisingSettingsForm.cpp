/*
 * Builds the dialog that edits a station's advertising blocks on an in-memory
 * TDBAdvertisingConfig, which the constructor fills from the station value. The focused row of the
 * list decides which block the fields show: ShowBlock copies that block into the fields, and a
 * change in a field sends the values back through WriteBlock. fDontUpdate closes that way back
 * while the code itself fills the widgets. The opener, closer and filler fields go through
 * ItemFieldPicked instead, because the block holds an item id for them. Only Apply, which OK runs
 * too, writes the station value; import and export work on the in-memory configuration.
 */
#include "DB/GUI/TDBAdvertisingSettingsForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/IDBPermissions.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TColorBox.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/PersistentStorageJSON.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IDBConnection.h"
#include "Playlist/IPlaylistImportSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The constructor reads and Apply writes the station value under this one key, so changing it
// would leave stored settings unread.
const QString kConfigName = QStringLiteral("AdvertisingConfig");
const QString kJSONFilter = QStringLiteral("JSON files (*.json);;Any file (*)");
constexpr int kMaxBlocks = 128;
constexpr int kMaxRegions = 255;
// A block's projected time is a fraction of a day, so 0.5 is 43200000 ms, or noon. The constant is
// a double so that the division in WriteBlock keeps the fraction.
constexpr double kMillisecondsPerDay = 86400000.0;

// Serves the list rows and the placeholder of the name field, so an unnamed block reads the same
// in both.
QString BlockCaption(int iBlock) { return FormatText(Translate("Block %d"), {iBlock}); }

}  // namespace

// The order matters: the widgets come first, then fConfig, then the connections whose handlers use
// both, and Refresh last to fill everything.
TDBAdvertisingSettingsForm::TDBAdvertisingSettingsForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                       const Ref<IDBConnection>& iDatabase)
    : TBaseDBForm(iOwner, iInstance, iDatabase) {
  setWindowTitle(Translate("Advertising Settings"));
  auto* definition = new QWidget(this);
  udBlockCount = new QSpinBox(definition);
  udBlockCount->setRange(0, kMaxBlocks);
  vstBlocks = new QListWidget(definition);

  auto* blockPages = new QTabWidget(definition);
  auto* general = new QWidget(blockPages);
  edBlockName = new QLineEdit(general);
  cbBlockSource = new QComboBox(general);
  // The internal scheduler has index 0 and import source n has index n, so the box's index is the
  // block's Source number without any conversion.
  cbBlockSource->addItem(Translate("Internal scheduler"));
  for (int source = 1; source <= TDBAdvertisingConfig::kImportSourceCount; ++source)
    cbBlockSource->addItem(FormatText(Translate("Import Source %d"), {source}));
  btnConfigureSource = new QPushButton(Translate("Configure..."), general);
  udBlockRegionCount = new QSpinBox(general);
  udBlockRegionCount->setRange(0, kMaxRegions);
  auto* sourceRow = new QHBoxLayout;
  sourceRow->addWidget(cbBlockSource, 1);
  sourceRow->addWidget(btnConfigureSource);
  auto* generalForm = new QFormLayout;
  generalForm->addRow(Translate("Name:"), edBlockName);
  generalForm->addRow(Translate("Source:"), sourceRow);
  generalForm->addRow(Translate("Region count:"), udBlockRegionCount);
  auto* openerGroup = new QGroupBox(Translate("Opener and Closer"), general);
  edBlockOpener = new TButtonedEdit(openerGroup);
  edBlockCloser = new TButtonedEdit(openerGroup);
  auto* openerForm = new QFormLayout(openerGroup);
  openerForm->addRow(Translate("Opener:"), edBlockOpener);
  openerForm->addRow(Translate("Closer:"), edBlockCloser);
  auto* advanced = new QGroupBox(Translate("Advanced"), general);
  edBlockAliasNumber = new QLineEdit(advanced);
  // Restricts typing to whole numbers from 0 to INT_MAX. An empty field can still occur while the
  // user types; WriteBlock deals with it.
  edBlockAliasNumber->setValidator(new QIntValidator(0, INT_MAX, edBlockAliasNumber));
  dtpProjectedTime = new QTimeEdit(advanced);
  dtpProjectedTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  auto* advancedForm = new QFormLayout(advanced);
  advancedForm->addRow(Translate("Block number alias:"), edBlockAliasNumber);
  advancedForm->addRow(Translate("Projected time:"), dtpProjectedTime);
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addLayout(generalForm);
  generalLayout->addWidget(openerGroup);
  generalLayout->addWidget(advanced);
  generalLayout->addStretch(1);
  blockPages->addTab(general, Translate("General"));

  auto* container = new QWidget(blockPages);
  auto* containerGroup = new QGroupBox(Translate("Container Settings"), container);
  edBlockContainerArtist = new QLineEdit(containerGroup);
  edBlockContainerTitle = new QLineEdit(containerGroup);
  cbBlockContainerItemType = new QComboBox(containerGroup);
  // The entries follow the enum's order, so ShowBlock and WriteBlock can cast between index and
  // TPlaylistItemType. Sorting or inserting entries would break both.
  for (int type = 0; type < TEnum<TPlaylistItemType>::Count(); ++type)
    cbBlockContainerItemType->addItem(TEnum<TPlaylistItemType>::ToCaption(TPlaylistItemType(type)));
  cbBlockContainerColor = new TColorBox(containerGroup);
  // Carries clNone, the colour that ShowBlock selects when no block is focused.
  cbBlockContainerColor->insertItem(1, Translate("None"), QVariant::fromValue(clNone));
  auto* containerForm = new QFormLayout(containerGroup);
  containerForm->addRow(Translate("Artist:"), edBlockContainerArtist);
  containerForm->addRow(Translate("Title:"), edBlockContainerTitle);
  containerForm->addRow(Translate("Type:"), cbBlockContainerItemType);
  containerForm->addRow(Translate("Color:"), cbBlockContainerColor);
  cbBlockAlwaysContainer = new QCheckBox(Translate("Always create a container"), container);
  auto* regionGroup = new QGroupBox(Translate("Region Container Settings"), container);
  cbBlockContainerAutoFillMethod = new QComboBox(regionGroup);
  // As with the item types, the index has to equal the enum value.
  for (int method = 0; method < TEnum<TAutoFillMethod>::Count(); ++method)
    cbBlockContainerAutoFillMethod->addItem(TEnum<TAutoFillMethod>::ToCaption(TAutoFillMethod(method)));
  edBlockContainerFiller = new TButtonedEdit(regionGroup);
  auto* regionForm = new QFormLayout(regionGroup);
  regionForm->addRow(Translate("Auto fill:"), cbBlockContainerAutoFillMethod);
  regionForm->addRow(Translate("Filler item:"), edBlockContainerFiller);
  auto* containerLayout = new QVBoxLayout(container);
  containerLayout->addWidget(containerGroup);
  containerLayout->addWidget(cbBlockAlwaysContainer);
  containerLayout->addWidget(regionGroup);
  containerLayout->addStretch(1);
  blockPages->addTab(container, Translate("Container"));
  for (TButtonedEdit* edit : {edBlockOpener, edBlockCloser, edBlockContainerFiller})
    edit->setPlaceholderText(Translate("Select..."));

  auto* countRow = new QFormLayout;
  countRow->addRow(Translate("Block count:"), udBlockCount);
  auto* left = new QVBoxLayout;
  left->addLayout(countRow);
  left->addWidget(vstBlocks, 1);
  auto* definitionLayout = new QHBoxLayout(definition);
  definitionLayout->addLayout(left, 1);
  definitionLayout->addWidget(blockPages, 2);
  auto* pages = new QTabWidget(this);
  pages->addTab(definition, Translate("Block Definition"));

  auto* buttons = new QDialogButtonBox(this);
  btnOK = buttons->addButton(QDialogButtonBox::Ok);
  buttons->addButton(QDialogButtonBox::Cancel);
  btnApply = buttons->addButton(Translate("Apply"), QDialogButtonBox::ApplyRole);
  btnImport = buttons->addButton(Translate("Import..."), QDialogButtonBox::ActionRole);
  btnExport = buttons->addButton(Translate("Export..."), QDialogButtonBox::ActionRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages, 1);
  layout->addWidget(buttons);

  const bool admin = IsAdmin();
  // These three buttons get their state once, when the dialog opens, while UpdateEnabledStates
  // asks for the user's level again on each call.
  for (QPushButton* button : {btnOK, btnApply, btnImport}) button->setEnabled(admin);
  // Must exist before the first signal can arrive and before Refresh, since both dereference it.
  fConfig = std::make_unique<TDBAdvertisingConfig>(Instance(), fDatabase->GetStationConfigValue(kConfigName, {}));

  connect(btnOK, &QPushButton::clicked, this, &TDBAdvertisingSettingsForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TDBAdvertisingSettingsForm::reject);
  connect(btnApply, &QPushButton::clicked, this, ShowingErrors([this] { Apply(); }));
  connect(btnExport, &QPushButton::clicked, this, ShowingErrors([this] {
    const QString file = QFileDialog::getSaveFileName(this, Translate("Export Advertising Settings"), {}, kJSONFilter);
    if (!file.isEmpty()) ExportToFile(file.contains(u'.') ? file : file + QStringLiteral(".json"));
  }));
  connect(btnImport, &QPushButton::clicked, this, ShowingErrors([this] {
    const QString file = QFileDialog::getOpenFileName(this, Translate("Import Advertising Settings"), {}, kJSONFilter);
    if (!file.isEmpty()) ImportFromFile(file);
  }));
  // Refresh sets this spin box itself; the flag keeps that from coming back here and starting
  // another Refresh.
  connect(udBlockCount, &QSpinBox::valueChanged, this, [this](int iCount) {
    if (fDontUpdate) return;
    fConfig->SetBlockCount(iCount);
    Refresh();
  });
  connect(vstBlocks, &QListWidget::currentRowChanged, this, [this] { ShowBlock(); });
  connect(btnConfigureSource, &QPushButton::clicked, this, ShowingErrors([this] {
    // Index 0, the internal scheduler, has no import source to configure, and an empty selection
    // (-1) is turned away by the same test.
    if (const int source = cbBlockSource->currentIndex(); source >= 1)
      ConfigureObjectByAdapter(Instance(), fConfig->ImportSource(source), nullptr);
  }));
  // One handler serves all plain fields: whichever of them changes, the whole block is written
  // again.
  const auto write = [this] { WriteBlock(); };
  for (QLineEdit* edit : {edBlockName, edBlockAliasNumber, edBlockContainerArtist, edBlockContainerTitle})
    connect(edit, &QLineEdit::textChanged, this, write);
  for (QComboBox* box : {cbBlockSource, cbBlockContainerItemType, static_cast<QComboBox*>(cbBlockContainerColor),
                         cbBlockContainerAutoFillMethod})
    connect(box, &QComboBox::currentIndexChanged, this, write);
  connect(udBlockRegionCount, &QSpinBox::valueChanged, this, write);
  connect(cbBlockAlwaysContainer, &QCheckBox::toggled, this, write);
  connect(dtpProjectedTime, &QTimeEdit::timeChanged, this, write);
  // The container title's hint shows the block name, so it has to follow while the user types.
  connect(edBlockName, &QLineEdit::textChanged, this, [this] { UpdateTitleHint(); });
  // The member pointer tells ItemFieldPicked which of the block's three ids a field stands for. A
  // click on the field selects an item, the right button clears it.
  const auto itemField = [this](TButtonedEdit* iEdit, QString TAdBlockInfo::*iField) {
    iEdit->OnClick = ShowingErrors([this, iEdit, iField] { ItemFieldPicked(*iEdit, iField, false); });
    connect(iEdit->RightButton(), &QAction::triggered, this, [this, iEdit, iField] { ItemFieldPicked(*iEdit, iField, true); });
  };
  itemField(edBlockOpener, &TAdBlockInfo::Opener);
  itemField(edBlockCloser, &TAdBlockInfo::Closer);
  itemField(edBlockContainerFiller, &TAdBlockInfo::ContainerFiller);
  // The list has no current row yet, so Refresh passes on -1: no block is focused and the block
  // fields start out empty and disabled.
  Refresh();
}

TDBAdvertisingSettingsForm::~TDBAdvertisingSettingsForm() = default;

// Missing permissions count as no administrator. The comparison relies on the user levels being
// ordered, so levels above ulAdmin pass as well.
bool TDBAdvertisingSettingsForm::IsAdmin() const {
  const Ref<IDBPermissions> permissions = fDatabase->GetPermissions();
  return permissions && permissions->GetUserLevel() >= ulAdmin;
}

// Turns the list's zero-based row into the one-based block number. The upper test covers a list
// that is longer than the configuration, as between SetBlockCount and the rebuilding of the list:
// with 3 blocks left, row 4 gives 0 and not block 5.
int TDBAdvertisingSettingsForm::FocusedBlock() const {
  const int row = vstBlocks->currentRow();
  return row >= 0 && row < fConfig->GetBlockCount() ? row + 1 : 0;
}

// Gives two lines, for example "Block 2: Morning" above "Source 3". A Source below 1 reads as
// internal.
QString TDBAdvertisingSettingsForm::BlockRowText(int iBlock) const {
  const TAdBlockInfo& block = fConfig->Block(iBlock);
  const QString source = block.Source >= 1 ? FormatText(Translate("Source %d"), {block.Source}) : Translate("Internal");
  return BlockCaption(iBlock) + QStringLiteral(": ") + block.Name + QLatin1Char('\n') + source;
}

// Rebuilds the list from fConfig and keeps the focus where it can. Call it after each change to
// the number of blocks or after loading another configuration.
void TDBAdvertisingSettingsForm::Refresh() {
  fDontUpdate = true;
  udBlockCount->setValue(fConfig->GetBlockCount());
  // Read before clear(), which drops the current row. If 5 blocks shrink to 3 while row 4 is
  // current, the result is row 2, the new last block; with no blocks it is -1.
  const int row = std::min(vstBlocks->currentRow(), fConfig->GetBlockCount() - 1);
  vstBlocks->clear();
  for (int block = 1; block <= fConfig->GetBlockCount(); ++block) vstBlocks->addItem(BlockRowText(block));
  fDontUpdate = false;
  vstBlocks->setCurrentRow(row);
  // Setting row -1 on a list without a current row emits no signal, so the fields are filled by a
  // direct call as well.
  ShowBlock();
}

// Fills the fields from the focused block, or empties them if there is none. Without the flag, the
// first setText after a move from block 1 to block 2 would run WriteBlock and copy block 1's
// remaining fields into block 2.
void TDBAdvertisingSettingsForm::ShowBlock() {
  const int index = FocusedBlock();
  fDontUpdate = true;
  // Stands in when no block is focused; it has to live as long as the reference below.
  const TAdBlockInfo empty;
  const TAdBlockInfo& block = index > 0 ? fConfig->Block(index) : empty;
  edBlockName->setText(block.Name);
  edBlockName->setPlaceholderText(index > 0 ? BlockCaption(index) : QString());
  // A source number without an entry in the box leaves it with no selection.
  cbBlockSource->setCurrentIndex(block.Source >= 0 && block.Source < cbBlockSource->count() ? block.Source : -1);
  udBlockRegionCount->setValue(block.RegionCount);
  ShowItemInEdit(fDatabase, *edBlockOpener, block.Opener);
  ShowItemInEdit(fDatabase, *edBlockCloser, block.Closer);
  cbBlockAlwaysContainer->setChecked(block.AlwaysContainer);
  edBlockContainerArtist->setText(block.ContainerArtist);
  edBlockContainerArtist->setPlaceholderText(Translate("Advertising"));
  edBlockContainerTitle->setText(block.ContainerTitle);
  cbBlockContainerItemType->setCurrentIndex(index > 0 ? int(block.ContainerItemType) : -1);
  cbBlockContainerColor->SetSelected(index > 0 ? block.ContainerColor : clNone);
  cbBlockContainerAutoFillMethod->setCurrentIndex(index > 0 ? int(block.ContainerAutoFillMethod) : -1);
  ShowItemInEdit(fDatabase, *edBlockContainerFiller, block.ContainerFiller);
  edBlockAliasNumber->setText(index > 0 ? QString::number(block.ImportBlockNumber) : QString());
  // Subtracting the floor leaves the time of day, also for negative values: 2.75 gives 0.75, which
  // is 64800000 ms or 18:00. Should rounding yield a full 1.0, the modulo turns 86400000 into 0,
  // because QTime has no 24:00.
  dtpProjectedTime->setTime(QTime::fromMSecsSinceStartOfDay(
      int(std::clamp(block.ProjectedTime - std::floor(block.ProjectedTime), 0.0, 1.0) * kMillisecondsPerDay) %
      int(kMillisecondsPerDay)));
  // Needed although the name field's signal calls it too: that signal comes before the new
  // placeholder is set, and does not come at all when the name text stays the same, as between two
  // unnamed blocks.
  UpdateTitleHint();
  fDontUpdate = false;
  UpdateEnabledStates();
}

// Takes the name, or the name field's own placeholder ("Block 2") if it is empty. This is only a
// hint; the block's ContainerTitle stays as it is.
void TDBAdvertisingSettingsForm::UpdateTitleHint() {
  edBlockContainerTitle->setPlaceholderText(edBlockName->text().isEmpty() ? edBlockName->placeholderText()
                                                                          : edBlockName->text());
}

// Runs after showing and after writing a block, because a newly chosen source also decides whether
// there is something to configure.
void TDBAdvertisingSettingsForm::UpdateEnabledStates() {
  const bool editable = IsAdmin() && FocusedBlock() > 0;
  for (QWidget* control : std::initializer_list<QWidget*>{
           edBlockName, cbBlockSource, udBlockRegionCount, edBlockOpener, edBlockCloser, edBlockAliasNumber,
           dtpProjectedTime, edBlockContainerArtist, edBlockContainerTitle, cbBlockContainerItemType,
           cbBlockContainerColor, cbBlockAlwaysContainer, cbBlockContainerAutoFillMethod, edBlockContainerFiller})
    control->setEnabled(editable);
  // Does not depend on a focused block, otherwise an empty list could never get its first one.
  udBlockCount->setEnabled(IsAdmin());
  btnConfigureSource->setEnabled(editable && cbBlockSource->currentIndex() >= 1);
}

// Copies the plain fields into the focused block. Opener, Closer and ContainerFiller are left out,
// since ItemFieldPicked stores their ids.
void TDBAdvertisingSettingsForm::WriteBlock() {
  const int index = FocusedBlock();
  if (fDontUpdate || index == 0) return;
  TAdBlockInfo& block = fConfig->Block(index);
  block.Name = edBlockName->text();
  // No selection is -1, which is stored as 0, the internal scheduler. The two enum boxes below
  // fall back to their first value in the same way.
  block.Source = std::max(0, cbBlockSource->currentIndex());
  block.RegionCount = udBlockRegionCount->value();
  block.AlwaysContainer = cbBlockAlwaysContainer->isChecked();
  block.ContainerArtist = edBlockContainerArtist->text();
  block.ContainerTitle = edBlockContainerTitle->text();
  block.ContainerItemType = TPlaylistItemType(std::max(0, cbBlockContainerItemType->currentIndex()));
  block.ContainerColor = cbBlockContainerColor->Selected();
  block.ContainerAutoFillMethod = TAutoFillMethod(std::max(0, cbBlockContainerAutoFillMethod->currentIndex()));
  bool isNumber = false;
  // Text that is empty or too large for an int fails to convert and keeps the previous number, so
  // clearing the field to type a new one does not store 0.
  if (const int alias = edBlockAliasNumber->text().toInt(&isNumber); isNumber) block.ImportBlockNumber = alias;
  // The reverse of ShowBlock: 18:00 is 64800000 ms and becomes 0.75. A whole-day part that was
  // loaded is not kept.
  block.ProjectedTime = dtpProjectedTime->time().msecsSinceStartOfDay() / kMillisecondsPerDay;
  // The row shows name and source, so it is renewed here. The item exists because index was
  // derived from the current row.
  vstBlocks->item(index - 1)->setText(BlockRowText(index));
  UpdateEnabledStates();
}

// Hands the helpers a reference to the id inside fConfig, so no later step has to copy the choice
// into the block.
void TDBAdvertisingSettingsForm::ItemFieldPicked(TButtonedEdit& iEdit, QString TAdBlockInfo::*iField, bool iClear) {
  const int index = FocusedBlock();
  if (index == 0) return;
  QString& id = fConfig->Block(index).*iField;
  if (iClear)
    ClearItemEdit(fDatabase, iEdit, id);
  else
    SelectItemForEdit(Instance(), fDatabase, iEdit, id);
}

void TDBAdvertisingSettingsForm::Apply() {
  const Ref<IPersistentObject> saved = fConfig->Save();
  fDatabase->SetStationConfigValue(kConfigName, WritePersistentJSON(*saved, false, true));
}

// Apply comes first: if it raises, the base class's accept is not reached and the dialog stays
// open with its edits.
void TDBAdvertisingSettingsForm::accept() {
  ShowingErrors([this] {
    Apply();
    TBaseDBForm::accept();
  })();
}

// Writes what the dialog holds at this moment, including edits that have not been applied.
void TDBAdvertisingSettingsForm::ExportToFile(const QString& iFilename) const {
  SaveFileAtomically(iFilename, WritePersistentJSON(*fConfig->Save(), true, false).toUtf8());
}

void TDBAdvertisingSettingsForm::ImportFromFile(const QString& iFilename) {
  QFile file(iFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(FormatText(Translate("Cannot open file \"%s\": %s"), {iFilename, file.errorString()}));
  const Ref<IPersistentStorage> value = JSONToPersistentStorage(QString::fromUtf8(file.readAll()));
  // Tested before Load, because the configuration is read from an object; an array or a plain
  // value ends here.
  if (!value || value->GetType() != ptObject)
    throw Exception(FormatText(Translate("%s holds no advertising settings."), {iFilename}));
  fConfig->Load(value->AsObject());
  // The new configuration may have fewer blocks, in which case Refresh moves the focus to the last
  // one.
  Refresh();
}
