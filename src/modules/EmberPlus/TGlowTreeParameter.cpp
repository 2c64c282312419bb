/*
 * Turns each reported value into text, remembers the last text and passes a change of it on to the
 * tree.
 */
#include "modules/EmberPlus/TGlowTreeParameter.h"

#include "modules/EmberPlus/TGlowTree.h"

TGlowTreeParameter::TGlowTreeParameter(TGlowTree* iTree, TGlowTreeNode* iParent, std::int32_t iNumber,
                                       const QString& iID)
    : TBaseGlowTreeElement(iTree, iParent, iNumber, iID), fValue(QStringLiteral("(unknown)")) {}

void TGlowTreeParameter::UpdateValue(const GlowValue& iValue, TDecodeOptions iOptions) {
  QString text;
  switch (iValue.Flag) {
    case GlowParameterType_Integer:
      text = QString::number(iValue.Integer);
      break;
    case GlowParameterType_Real:
      // The same text on every machine, so that stored commands compare alike everywhere.
      text = QString::number(iValue.Real, 'g', 15);
      break;
    case GlowParameterType_String:
      text = DecodeGlowText(iValue.String, iOptions);
      break;
    case GlowParameterType_Boolean:
      text = iValue.Boolean ? QStringLiteral("true") : QStringLiteral("false");
      break;
    default:
      return;
  }
  // The type is taken over even when the text stays the same: integer 1 followed by string "1"
  // changes the type but raises no event.
  fParameterType = iValue.Flag;
  if (text == fValue) return;
  // Stored before the tree is told, so that whoever handles the change reads the new text.
  fValue = text;
  Tree()->ParameterChanged(this);
}
