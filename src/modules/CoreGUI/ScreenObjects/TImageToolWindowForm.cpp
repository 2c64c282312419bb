/*
 * Shows a picture file in a label that fills the window. SetFilename is the one way in, for the
 * stored configuration as well as for the dialog: it keeps the name and replaces the picture if
 * the file can be read. Caption, preferred height and saved configuration all derive from that
 * name or the loaded picture.
 */
#include "modules/CoreGUI/ScreenObjects/TImageToolWindowForm.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Formats/IConfigValues.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

const TFormClass& TImageToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TImageToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TImageToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("Image")), ClassDescriptionAttribute(QStringLiteral("Image"))});
  return info;
}

TImageToolWindowForm::TImageToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance), imgImage(new QLabel(pnlMain)) {
  imgImage->setObjectName(QStringLiteral("imgImage"));
  imgImage->setAlignment(Qt::AlignCenter);
  // A label otherwise asks for its pixmap's size, and a large picture would stop the window from
  // being made smaller. The Ignored policy lets the layout alone decide.
  imgImage->setMinimumSize(1, 1);
  imgImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(imgImage);
}

QString TImageToolWindowForm::GetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {TBaseToolWindowForm::GetCaption(), QFileInfo(fFilename).fileName()});
}

// Gives 0 while no picture is loaded, as an empty pixmap has no height.
int TImageToolWindowForm::GetPreferredHeight() {
  return imgImage->pixmap().height();
}

// The name is kept even if reading fails, so GetConfig saves it and a file that is back later
// loads again. An empty name clears fFilename but leaves the shown picture.
void TImageToolWindowForm::SetFilename(const QString& iValue) {
  fFilename = iValue;
  if (fFilename.isEmpty()) return;
  QImageReader reader(fFilename);
  const QImage picture = reader.read();
  // What cannot be read leaves the picture shown.
  if (!picture.isNull()) imgImage->setPixmap(QPixmap::fromImage(picture));
}

Ref<IConfigValues> TImageToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  values->WriteString(QStringLiteral("Filename"), fFilename);
  return values;
}

void TImageToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  SetFilename(iConfig->ReadString(QStringLiteral("Filename"), fFilename));
}
