/*
 * Extends the text dialog to windows that have a second panel for their "off" look. The inherited
 * controls serve the "on" panel and gain a text field; a second group with its own preview and
 * controls is added for the other panel. The previews carry the edited fonts and colours between
 * loading and saving, while the texts come from the edits.
 */
#include "modules/CoreGUI/ScreenObjects/TBaseStatusToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/TStatusToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A "Text:" edit that writes into its preview as the user types.
QLineEdit* AddTextEdit(QWidget* iParent, QVBoxLayout* iLayout, TTextPanel* iPreview) {
  auto* edit = new QLineEdit(iParent);
  auto* row = new QFormLayout;
  row->addRow(Translate("Text:"), edit);
  iLayout->addLayout(row);
  // textChanged also fires for setText, so the text DoLoad puts into the edit reaches the preview
  // too. With the preview as context, the connection ends when the preview is destroyed.
  QObject::connect(edit, &QLineEdit::textChanged, iPreview, [iPreview](const QString& iText) { iPreview->setText(iText); });
  return edit;
}

}  // namespace

const TConfigFormClass& TBaseStatusToolWindowConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseStatusToolWindowConfigForm, TBaseTextToolWindowConfigForm>(
          QStringLiteral("TBaseStatusToolWindowConfigForm"),
          {SupportsToolWindowAttribute(TBaseStatusToolWindowForm::FormClassInfo())});
  return info;
}

// The base constructor has already built gbText, its layout and pnlPreview, which are only
// retitled and extended here.
TBaseStatusToolWindowConfigForm::TBaseStatusToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseTextToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  gbText->setTitle(Translate("On Text Properties"));
  edOnText = AddTextEdit(gbText, fTextLayout, pnlPreview);
  edOnText->setObjectName(QStringLiteral("edOnText"));
  gbOffText = new QGroupBox(Translate("Off Text Properties"), tsAppearance);
  gbOffText->setObjectName(QStringLiteral("gbOffText"));
  auto* offLayout = new QVBoxLayout(gbOffText);
  fOffControls = AddPreviewControls(gbOffText, offLayout);
  pnlOffPreview = fOffControls.Preview;
  pnlOffPreview->setObjectName(QStringLiteral("pnlOffPreview"));
  edOffText = AddTextEdit(gbOffText, offLayout, pnlOffPreview);
  edOffText->setObjectName(QStringLiteral("edOffText"));
  // Index 1 places the group right after the first item of the sheet. The cast relies on the base
  // having given the sheet a QVBoxLayout.
  static_cast<QVBoxLayout*>(tsAppearance->layout())->insertWidget(1, gbOffText);
}

void TBaseStatusToolWindowConfigForm::DoLoad() {
  TBaseTextToolWindowConfigForm::DoLoad();
  const auto* window = dynamic_cast<TBaseStatusToolWindowForm*>(fForm);
  // For another kind of window only the base's part is loaded.
  if (!window) return;
  edOnText->setText(window->Text());
  pnlOffPreview->SetTextFont(window->pnlOff->TextFont());
  pnlOffPreview->SetBackgroundColor(window->pnlOff->BackgroundColor());
  pnlOffPreview->setAlignment(window->pnlOff->alignment());
  edOffText->setText(window->pnlOff->text());
  // Comes after setAlignment, as the button to check has to match the alignment just loaded.
  SelectAlignmentButton(fOffControls);
}

void TBaseStatusToolWindowConfigForm::DoSave() {
  TBaseTextToolWindowConfigForm::DoSave();
  auto* window = dynamic_cast<TBaseStatusToolWindowForm*>(fForm);
  if (!window) return;
  window->SetText(edOnText->text());
  window->pnlOff->SetTextFont(pnlOffPreview->TextFont());
  window->pnlOff->SetBackgroundColor(pnlOffPreview->BackgroundColor());
  window->pnlOff->setText(edOffText->text());
  // The buttons supply the horizontal part; vertical centring is added each time, since
  // setAlignment replaces both.
  window->pnlOff->setAlignment(SelectedAlignment(fOffControls) | Qt::AlignVCenter);
}
