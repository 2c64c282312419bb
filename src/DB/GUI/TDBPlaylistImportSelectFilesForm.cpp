/*
 * Turns the file filters of the registered playlist importers into a list of formats, lets the
 * user pick files under one of them, and later hands out an importer for that format. The
 * constructor builds three parallel lists (dialog filter, descriptions, importer classes), and a
 * single index counted from 1 ties them together. SelectFiles passes its result to FilesChosen,
 * which sets that index along with the file names and enables OK. The getters read the widgets
 * directly, and accept stores the choices before the dialog closes.
 */
#include "DB/GUI/TDBPlaylistImportSelectFilesForm.h"

#include "GUI/FileDialogFilters.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IFileStorageClass.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The constructor reads and accept writes under this same pair of names, so a change here drops
// the choices users have stored.
const QString kSelectPreferences = QStringLiteral("preferences");
const QString kSelectSection = QStringLiteral("DBPlaylistImport");

// Adds the captions in ordinal order, so a row number of the box equals the ordinal of its value.
// GetImportStyle, GetHourSplitMode and the setCurrentIndex calls rely on this; sorting the box or
// inserting a row would break them.
template <class E>
void FillEnumCaptions(QComboBox& ioBox) {
  for (int value = 0; value < TEnum<E>::Count(); ++value) ioBox.addItem(TEnum<E>::ToCaption(TEnum<E>::FromOrd(value)));
}

}  // namespace

// Static because the constructor needs the result for its base class, before the object's own
// members exist. The local static is built on the first call and shared from then on.
const TFormClass& TDBPlaylistImportSelectFilesForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TDBPlaylistImportSelectFilesForm, TBaseModalDBForm>(
      QStringLiteral("TDBPlaylistImportSelectFilesForm"), {});
  return info;
}

TDBPlaylistImportSelectFilesForm::TDBPlaylistImportSelectFilesForm(QWidget* iOwner,
                                                                   const Ref<IInstanceData>& iInstance,
                                                                   const Ref<IDBConnection>& iDatabase)
    : TBaseModalDBForm(FormClassInfo(), iOwner, iInstance, iDatabase) {
  setWindowTitle(Translate("Import Playlist Contents"));
  lbFiles = new QListWidget(pnlMain);
  btnSelect = new QPushButton(Translate("Select..."), pnlMain);
  lblFileFormat = new QLabel(pnlMain);
  cbImportStyle = new QComboBox(pnlMain);
  FillEnumCaptions<TPlaylistImportStyle>(*cbImportStyle);
  cbHourSplitMode = new QComboBox(pnlMain);
  FillEnumCaptions<TPlaylistSplitMode>(*cbHourSplitMode);
  edHourSplitParameter = new QLineEdit(pnlMain);
  auto* files = new QHBoxLayout;
  files->addWidget(lbFiles, 1);
  files->addWidget(btnSelect, 0, Qt::AlignTop);
  auto* split = new QHBoxLayout;
  split->addWidget(cbHourSplitMode, 1);
  split->addWidget(edHourSplitParameter, 1);
  auto* layout = new QFormLayout(pnlMain);
  layout->addRow(Translate("Files:"), files);
  layout->addRow(Translate("File format:"), lblFileFormat);
  layout->addRow(Translate("File style:"), cbImportStyle);
  layout->addRow(Translate("Split hour by:"), split);

  // An importer class is added once for each of its filter lines, to keep positions equal in all
  // the lists. If X has two lines and Y has one, fImporters holds X, X, Y, and filter index 3
  // leads to Y. A class without IFileStorageClass, or with a null filter, adds nothing.
  for (const Ref<IFactoryClass>& importer : iInstance->GetFactory()->GetClasses(kPlaylistImporterGUID)) {
    const Ref<IFileStorageClass> storage = Supports<IFileStorageClass>(importer);
    const Ref<IStrings> filter = storage ? storage->GetFileFilter() : Ref<IStrings>();
    for (int i = 0; filter && i < filter->GetCount(); ++i) {
      fFilter += filter->GetName(i) + u'|' + filter->GetValueFromIndex(i) + u'|';
      fFilterNames.append(filter->GetName(i));
      fImporters.push_back(importer);
    }
  }
  // The loop ends each part with a bar, so two entries give "A|*.a|B|*.b|"; the last bar goes
  // because it would start another, empty part.
  if (fFilter.endsWith(u'|')) fFilter.chop(1);
  IConfiguration& config = *iInstance->GetConfig();
  // The stored index is a position among the filter lines and may no longer fit if the set of
  // importers has changed. SelectFiles and GetImporter therefore check its range before use.
  fFilterIndex = config.ReadInteger(kSelectPreferences, kSelectSection, QStringLiteral("FilterIndex"), 1);
  cbImportStyle->setCurrentIndex(TEnum<TPlaylistImportStyle>::FromKey(
      config.ReadString(kSelectPreferences, kSelectSection, QStringLiteral("ImportStyle"), QStringLiteral("Day")),
      isDay));
  cbHourSplitMode->setCurrentIndex(TEnum<TPlaylistSplitMode>::FromKey(
      config.ReadString(kSelectPreferences, kSelectSection, QStringLiteral("HourSplitMode"), QStringLiteral("Automatic")),
      smAutomatic));
  edHourSplitParameter->setText(
      config.ReadString(kSelectPreferences, kSelectSection, QStringLiteral("HourSplitParameter"), {}));
  // OK stays disabled until the list holds a file; FilesChosen and SelectFiles enable it.
  btnOk->setEnabled(false);
  connect(btnSelect, &QPushButton::clicked, this, [this] { SelectFiles(); });
}

TDBPlaylistImportSelectFilesForm::~TDBPlaylistImportSelectFilesForm() = default;

void TDBPlaylistImportSelectFilesForm::SelectFiles() {
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const QStringList filters = DialogFilterToNameFilters(fFilter);
  dialog.setNameFilters(filters);
  // The index counts from 1 and the list from 0. An index out of range leaves the dialog's own
  // preselection.
  if (fFilterIndex >= 1 && fFilterIndex <= filters.size()) dialog.selectNameFilter(filters.at(fFilterIndex - 1));
  // A filter that isn't found gives -1 + 1 = 0, which GetImporter rejects. Cancelling skips
  // FilesChosen, so an earlier choice of files and format stays in place.
  if (dialog.exec() == QDialog::Accepted)
    FilesChosen(dialog.selectedFiles(), int(filters.indexOf(dialog.selectedNameFilter())) + 1);
  btnOk->setEnabled(lbFiles->count() > 0);
}

// Replaces the earlier choice as a whole, so the files and the format index always belong
// together.
void TDBPlaylistImportSelectFilesForm::FilesChosen(const QStringList& iFiles, int iFilterIndex) {
  fFilenames = iFiles;
  fFilterIndex = iFilterIndex;
  lbFiles->clear();
  lbFiles->addItems(iFiles);
  // QStringList::value returns an empty string for an index outside the list, so an unknown format
  // only clears the label.
  lblFileFormat->setText(fFilterNames.value(iFilterIndex - 1));
  btnOk->setEnabled(lbFiles->count() > 0);
}

// Uses the index to find the class and creates a new instance on each call. Index 0, or one beyond
// the last entry, raises the message instead of reading outside the vector.
Ref<IInterface> TDBPlaylistImportSelectFilesForm::GetImporter() const {
  if (fFilterIndex < 1 || fFilterIndex > int(fImporters.size())) throw EMessage(Translate("Invalid file format."));
  return fImporters[std::size_t(fFilterIndex - 1)]->CreateInstance(Instance());
}

TPlaylistImportStyle TDBPlaylistImportSelectFilesForm::GetImportStyle() const {
  // A combo box without a current row reports -1, which is raised to ordinal 0.
  return TEnum<TPlaylistImportStyle>::FromOrd(std::max(0, cbImportStyle->currentIndex()));
}

TPlaylistSplitMode TDBPlaylistImportSelectFilesForm::GetHourSplitMode() const {
  return TEnum<TPlaylistSplitMode>::FromOrd(std::max(0, cbHourSplitMode->currentIndex()));
}

QString TDBPlaylistImportSelectFilesForm::GetHourSplitParameter() const {
  return edHourSplitParameter->text();
}

// Runs only when the dialog is confirmed, so cancelling leaves the stored choices alone. The two
// enums are saved by key rather than by row, and the constructor passes a default to FromKey for
// each.
void TDBPlaylistImportSelectFilesForm::accept() {
  IConfiguration& config = *Instance()->GetConfig();
  config.WriteInteger(kSelectPreferences, kSelectSection, QStringLiteral("FilterIndex"), fFilterIndex);
  config.WriteString(kSelectPreferences, kSelectSection, QStringLiteral("ImportStyle"),
                     TEnum<TPlaylistImportStyle>::ToKey(GetImportStyle()));
  config.WriteString(kSelectPreferences, kSelectSection, QStringLiteral("HourSplitMode"),
                     TEnum<TPlaylistSplitMode>::ToKey(GetHourSplitMode()));
  config.WriteString(kSelectPreferences, kSelectSection, QStringLiteral("HourSplitParameter"), GetHourSplitParameter());
  TBaseModalDBForm::accept();
}
