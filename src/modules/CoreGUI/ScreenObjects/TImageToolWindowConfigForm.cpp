/*
 * Lets the user pick a picture file for the image window and preview it. The button's handler asks
 * for a file name and passes it to LoadPicture, which changes the name and preview together or
 * throws and changes neither. DoLoad starts from the window's current name and picture, and DoSave
 * hands the name back, whereupon the window reads the file itself.
 */
#include "modules/CoreGUI/ScreenObjects/TImageToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/TImageToolWindowForm.h"

#include "GUI/Config/TabSheets.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Every picture format the program reads.
QString PictureFilter() {
  // The list comes from Qt's installed image plugins, so it matches what QImageReader can open.
  // With png and jpg alone the untranslated result would be "All pictures (*.png *.jpg)".
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
  return FormatText(Translate("All pictures (%s)"), {patterns.join(u' ')});
}

}  // namespace

// The attribute ties this dialog to the image window's class; the description is created on the
// first call and then reused.
const TConfigFormClass& TImageToolWindowConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TImageToolWindowConfigForm, TBaseToolWindowConfigForm>(
      QStringLiteral("TImageToolWindowConfigForm"),
      {SupportsToolWindowAttribute(TImageToolWindowForm::FormClassInfo())});
  return info;
}

TImageToolWindowConfigForm::TImageToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsImage = InsertSheet(*pcMain, 0, QStringLiteral("tsImage"), Translate("Image"));
  auto* gbAppearance = new QGroupBox(Translate("Appearance"), tsImage);
  imgPreview = new QLabel(gbAppearance);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setAlignment(Qt::AlignCenter);
  // Keeps room for the preview even while no picture is loaded.
  imgPreview->setMinimumHeight(100);
  btnLoad = new QPushButton(Translate("Load..."), gbAppearance);
  btnLoad->setObjectName(QStringLiteral("btnLoad"));
  auto* appearance = new QVBoxLayout(gbAppearance);
  appearance->addWidget(imgPreview, 1);
  appearance->addWidget(btnLoad, 0, Qt::AlignLeft);
  (new QVBoxLayout(tsImage))->addWidget(gbAppearance);
  connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
}

// Null if the form being configured is not an image window, which both DoLoad and DoSave check
// for.
TImageToolWindowForm* TImageToolWindowConfigForm::ImageWindow() const {
  return dynamic_cast<TImageToolWindowForm*>(fForm);
}

// The file dialog opens in the current picture's folder, and an empty name means it was cancelled.
// Errors are caught here because Qt does not support exceptions that leave a slot and pass through
// its event loop.
void TImageToolWindowConfigForm::btnLoadClick() {
  const QString filename = QFileDialog::getOpenFileName(this, Translate("Load..."), QFileInfo(fFilename).path(),
                                                        PictureFilter(), nullptr, QFileDialog::DontUseNativeDialog);
  if (filename.isEmpty()) return;
  try {
    LoadPicture(filename);
  } catch (const Exception& error) {
    ShowMessage(error.Message());
  }
}

// Reading comes before any assignment, so after a failure fFilename still belongs to the picture
// in the preview. The explicit reader is needed for errorString, which gives the reason in the
// message.
void TImageToolWindowConfigForm::LoadPicture(const QString& iFilename) {
  QImageReader reader(iFilename);
  const QImage picture = reader.read();
  if (picture.isNull())
    throw Exception(FormatText(Translate("Cannot load %s: %s"), {iFilename, reader.errorString()}));
  fFilename = iFilename;
  imgPreview->setPixmap(QPixmap::fromImage(picture));
}

// Takes the pixmap from the window without opening the file, so the preview matches the window
// even if the file has since gone.
void TImageToolWindowConfigForm::DoLoad() {
  TBaseToolWindowConfigForm::DoLoad();
  const TImageToolWindowForm* window = ImageWindow();
  if (!window) return;
  fFilename = window->Filename();
  // The window holds the file's picture already; the name stays until another is loaded.
  imgPreview->setPixmap(window->imgImage->pixmap());
}

void TImageToolWindowConfigForm::DoSave() {
  TBaseToolWindowConfigForm::DoSave();
  // SetFilename also loads the picture, so the window shows the new one at once.
  if (TImageToolWindowForm* window = ImageWindow()) window->SetFilename(fFilename);
}
