/*
 * Hosts the editor of the processor's library inside a Qt panel and edits the preset used at
 * startup. DoLoad asks the plug-in for its processor handle; with one it creates the editor and
 * lists the built-in presets, without one it shows the expected library path. The editor lives in
 * fEditor from ShowEditor until DeleteEditor, which both saving and destruction call. The
 * library's functions are reached through pointers that may be null, so each is tested before use.
 */
#include "modules/ExternalDSP/GUI/TStereoToolDSPPluginConfigForm.h"

#include "modules/ExternalDSP/IStereoToolDSPPlugin.h"
#include "modules/ExternalDSP/TStereoToolDSPPlugin.h"
#include "modules/ExternalDSP/TStereoToolLibrary.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Resizes the embedded editor with its panel.
class TResizeFilter : public QObject {
public:
  TResizeFilter(QObject* iParent, std::function<void()> iOnResize) : QObject(iParent), fOnResize(std::move(iOnResize)) {}
  bool eventFilter(QObject*, QEvent* iEvent) override {
    // Qt sends this event after the geometry has changed, so the callback already reads the
    // panel's new width and height.
    if (iEvent->type() == QEvent::Resize) fOnResize();
    // False passes the event on, so the panel's layout still handles it.
    return false;
  }

private:
  std::function<void()> fOnResize;
};

}  // namespace

const TConfigFormClass& TStereoToolDSPPluginConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TStereoToolDSPPluginConfigForm, TBaseBassDSPPluginConfigForm>(
          QStringLiteral("TStereoToolDSPPluginConfigForm"), {SupportsObjectAttribute<IStereoToolDSPPlugin>()});
  return info;
}

TStereoToolDSPPluginConfigForm::TStereoToolDSPPluginConfigForm(QWidget* iOwner, void* iData,
                                                               const Ref<IInterface>& iObject,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseBassDSPPluginConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      tsAdvanced(new QWidget(pcMain)),
      pnlST(new QWidget(tsSettings)),
      lblST(new QLabel(pnlST)),
      cbLoadPreset(new QCheckBox(Translate("Load a specific preset at startup"), tsAdvanced)),
      cbeBuiltInPreset(new QComboBox(tsAdvanced)),
      edPresetFilename(new QLineEdit(tsAdvanced)),
      btnPresetFilename(new QPushButton(QStringLiteral("..."), tsAdvanced)),
      cbPresetFileSettings(new QComboBox(tsAdvanced)),
      btnDownload(new QPushButton(Translate("Download"), tsAdvanced)),
      fLibrary(TStereoToolLibrary::Shared()) {
  resize(862, 583);
  tsAdvanced->setObjectName(QStringLiteral("tsAdvanced"));
  pnlST->setObjectName(QStringLiteral("pnlST"));
  lblST->setObjectName(QStringLiteral("lblST"));
  cbLoadPreset->setObjectName(QStringLiteral("cbLoadPreset"));
  cbeBuiltInPreset->setObjectName(QStringLiteral("cbeBuiltInPreset"));
  edPresetFilename->setObjectName(QStringLiteral("edPresetFilename"));
  btnPresetFilename->setObjectName(QStringLiteral("btnPresetFilename"));
  cbPresetFileSettings->setObjectName(QStringLiteral("cbPresetFileSettings"));
  btnDownload->setObjectName(QStringLiteral("btnDownload"));
  pcMain->addTab(tsAdvanced, Translate("Advanced"));
  lblST->setAlignment(Qt::AlignCenter);
  lblST->setWordWrap(true);
  (new QVBoxLayout(pnlST))->addWidget(lblST);
  SettingsLayout()->addWidget(pnlST, 1);
  // The filter belongs to the form, and its callback does nothing while fEditor is null, so
  // resizes before DoLoad are harmless.
  pnlST->installEventFilter(new TResizeFilter(this, [this] { ResizeEditor(); }));

  cbeBuiltInPreset->setMaxVisibleItems(24);
  // The items follow the order of kValues, so an item's index is its value's position there.
  for (const TStereoToolSettingsType value : TEnumTraits<TStereoToolSettingsType>::kValues)
    cbPresetFileSettings->addItem(TEnum<TStereoToolSettingsType>::ToCaption(value));
  auto* presets = new QGroupBox(Translate("Presets"), tsAdvanced);
  auto* presetsLayout = new QFormLayout(presets);
  presetsLayout->addRow(cbLoadPreset);
  presetsLayout->addRow(Translate("Built-in preset:"), cbeBuiltInPreset);
  presetsLayout->addRow(new QLabel(Translate("or"), presets));
  auto* file = new QHBoxLayout();
  file->addWidget(edPresetFilename, 1);
  file->addWidget(btnPresetFilename);
  presetsLayout->addRow(Translate("Settings file:"), file);
  presetsLayout->addRow(Translate("Settings to load:"), cbPresetFileSettings);
  auto* download = new QGroupBox(Translate("Download Plugin"), tsAdvanced);
  auto* downloadLayout = new QHBoxLayout(download);
  downloadLayout->addWidget(new QLabel(Translate("Download the most recent version of the plugin."), download), 1);
  downloadLayout->addWidget(btnDownload);
  auto* advanced = new QVBoxLayout(tsAdvanced);
  advanced->addWidget(presets);
  advanced->addWidget(download);
  advanced->addStretch();
  // Without this, Enter in one of the dialog's fields could press one of these buttons.
  for (QPushButton* button : {btnPresetFilename, btnDownload}) button->setAutoDefault(false);
  connect(btnPresetFilename, &QPushButton::clicked, this, [this] { btnPresetFilenameClick(); });
  connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });

  // The second argument names the linked setting as plain text, so the compiler does not notice a
  // misspelt or renamed one.
  LinkTo(cbLoadPreset, QStringLiteral("LoadPreset"));
  LinkTo(cbeBuiltInPreset, QStringLiteral("BuiltInPreset"));
  LinkTo(edPresetFilename, QStringLiteral("PresetFilename"));
  LinkTo(cbPresetFileSettings, QStringLiteral("PresetFileSettings"));
}

TStereoToolDSPPluginConfigForm::~TStereoToolDSPPluginConfigForm() {
  // Closed without saving: the editor goes all the same, so the library never draws into a window
  // that is gone.
  DeleteEditor();
}

void TStereoToolDSPPluginConfigForm::DoLoad() {
  // Null means that the library is not loaded; then no editor is made and the list of built-in
  // presets stays empty.
  void* handle = Supports<IStereoToolDSPPlugin>(Object())->GetHandle();
  if (handle) {
    ShowEditor(handle);
    FillBuiltInPresets(handle);
  } else {
    const QString path = TStereoToolLibrary::DefaultPath();
    lblST->setText(FormatText(Translate("Error loading %s"), {path}));
    if (ConfirmYesNo(FormatText(Translate("Unable to load %s. Do you want to download it now?"),
                                {QFileInfo(path).fileName()})))
      btnDownloadClick();
  }
  // Runs after FillBuiltInPresets, so the preset list already has its items when the base class
  // loads the form.
  TBaseBassDSPPluginConfigForm::DoLoad();
  // The panel may have had its final size before the editor existed, in which case no resize event
  // would follow to pass it on.
  ResizeEditor();
}

void TStereoToolDSPPluginConfigForm::ShowEditor(void* iHandle) {
  // Both functions are needed: an editor that could be created but not shown would be of no use in
  // the panel.
  if (!fLibrary->GUICreate || !fLibrary->GUIShow) {
    lblST->setText(Translate("The processor's library has no editor of its own."));
    return;
  }
  fEditor = fLibrary->GUICreate(iHandle);
  // The other methods take a null fEditor to mean that there is no editor, so a failed creation
  // needs no further handling.
  if (!fEditor) return;
  // The label shares the panel with the editor and would otherwise stay in the same area.
  lblST->hide();
  // winId makes Qt create a native window for the panel if it has none yet; the library gets that
  // window's ID in a pointer-sized argument.
  fLibrary->GUIShow(fEditor, reinterpret_cast<void*>(pnlST->winId()));
}

void TStereoToolDSPPluginConfigForm::FillBuiltInPresets(void* iHandle) {
  if (!fLibrary->GetBuiltInPresetName) return;
  // Names come in a buffer of 1024 characters; the last stays 0 whatever the library writes.
  std::array<char, 1025> name{};
  // The number of presets is not known beforehand: the index rises until the library reports no
  // preset for it.
  for (std::int32_t index = 0;; ++index) {
    std::int32_t indent = 0;
    std::uint8_t reserved = 0;
    // Cleared for each preset, so nothing of a longer previous name can remain behind a shorter
    // one.
    name.fill(0);
    if (!fLibrary->GetBuiltInPresetName(iHandle, index, &indent, &reserved, name.data())) break;
    // Two spaces stand for each level: an indent of 2 gives four spaces, and a negative one counts
    // as 0. One item is added per index, so the position in the list equals the library's preset
    // index.
    cbeBuiltInPreset->addItem(QString(std::max(indent, 0) * 2, QLatin1Char(' ')) +
                              QString::fromLocal8Bit(name.data()));
  }
}

void TStereoToolDSPPluginConfigForm::ResizeEditor() {
  if (fEditor && fLibrary->GUISetSize) fLibrary->GUISetSize(fEditor, pnlST->width(), pnlST->height());
}

void TStereoToolDSPPluginConfigForm::DeleteEditor() {
  // Makes a second call harmless, as when the destructor follows DoSave.
  if (!fEditor) return;
  if (fLibrary->GUIDelete) fLibrary->GUIDelete(fEditor);
  // Cleared even if the library has no delete function, so that ResizeEditor no longer uses the
  // old pointer.
  fEditor = nullptr;
}

void TStereoToolDSPPluginConfigForm::DoSave() {
  TBaseBassDSPPluginConfigForm::DoSave();
  // The base class saves first, while the editor still exists; afterwards the destructor finds
  // nothing left to delete.
  DeleteEditor();
}

void TStereoToolDSPPluginConfigForm::btnPresetFilenameClick() {
  // Opens in the folder of the current file: for "/srv/presets/news.sts" that is "/srv/presets",
  // with the file itself selected below.
  QFileDialog dialog(this, Translate("Settings file:"), QFileInfo(edPresetFilename->text()).path());
  dialog.setObjectName(QStringLiteral("odPresetFilename"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({Translate("Stereo Tool Settings") + QStringLiteral(" (*.sts)"),
                         Translate("All files") + QStringLiteral(" (*)")});
  if (!edPresetFilename->text().isEmpty()) dialog.selectFile(edPresetFilename->text());
  // On cancel the field keeps its text.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edPresetFilename->setText(dialog.selectedFiles().first());
}

void TStereoToolDSPPluginConfigForm::btnDownloadClick() {
  // The program fetches nothing itself: the library is the maker's, for this system.
  ShowMessage(FormatText(Translate("Download the processor's library for Linux from its maker and put it at %s."),
                         {TStereoToolLibrary::DefaultPath()}));
}
