#include "GUI/ColorDialog.h"

#include "GUI/DrawingTools.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QColorDialog>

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
