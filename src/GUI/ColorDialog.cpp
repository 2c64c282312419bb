#include "GUI/ColorDialog.h"

#include "GUI/DrawingTools.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QColorDialog>

namespace {

const QString kCustomColorsSection = QStringLiteral("CustomColors");

// The colour dialog's custom colours keep the keys "ColorA" to "ColorP".
QString CustomColorKey(int iIndex) { return QStringLiteral("Color") + QChar(u'A' + iIndex); }

// A slot the user never set is white, as in a colour dialog never used.
void LoadCustomColors(IConfiguration& iConfig) {
  for (int i = 0; i < QColorDialog::customCount(); ++i) {
    const QString value = iConfig.ReadString(QStringLiteral("preferences"), kCustomColorsSection, CustomColorKey(i), {});
    bool ok = false;
    const uint color = value.toUInt(&ok, 16);
    QColorDialog::setCustomColor(i, ToQColor(ok ? TColor(color) : TColor(0xFFFFFF)));
  }
}

void SaveCustomColors(IConfiguration& ioConfig) {
  for (int i = 0; i < QColorDialog::customCount(); ++i)
    ioConfig.WriteString(QStringLiteral("preferences"), kCustomColorsSection, CustomColorKey(i),
                         QString::number(FromQColor(QColorDialog::customColor(i)) & 0xFFFFFF, 16).toUpper());
}

}  // namespace

TColor SelectColorInDialog(QWidget* iParent, TColor iColor) {
  const Ref<IStrings> presets = MakeRef<TStringsAdapter>();
  AddPresetColors(presets);
  for (int i = 0; i < presets->GetCount() && i < QColorDialog::customCount(); ++i)
    // The presets are colour values in hexadecimal (blue, green, red from the left).
    QColorDialog::setCustomColor(i, ToQColor(presets->GetValueFromIndex(i).toInt(nullptr, 16)));
  QColorDialog dialog(ToQColor(iColor), iParent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  return dialog.exec() == QDialog::Accepted ? FromQColor(dialog.selectedColor()) : iColor;
}

bool PickColor(QWidget* iParent, IConfiguration& ioConfig, TColor& ioColor) {
  // The custom colours are shared by every colour dialog of the program: other dialogs put their
  // presets there, so they are set from the user's own just before and kept just after.
  LoadCustomColors(ioConfig);
  QColorDialog dialog(ToQColor(ioColor == clNone ? TColor(0xFFFFFF) : ioColor), iParent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  // Custom colours the user added are kept even when the dialog was cancelled.
  SaveCustomColors(ioConfig);
  if (chosen) ioColor = FromQColor(dialog.selectedColor());
  return chosen;
}
