#pragma once

#include "modules/EmberPlus/GlowText.h"
#include "modules/EmberPlus/TBaseGlowTreeElement.h"

// A parameter of the tree with its value as text.
class TGlowTreeParameter : public TBaseGlowTreeElement {
public:
  TGlowTreeParameter(TGlowTree* iTree, TGlowTreeNode* iParent, std::int32_t iNumber, const QString& iID);

  EGlowParameterType ParameterType() const { return fParameterType; }
  // "(unknown)" until a value arrived.
  const QString& Value() const { return fValue; }
  // Takes a reported value of the integer, real, string or boolean type; the parameter-changed
  // event fires when its text differs from the stored one. Reals are written with a point.
  void UpdateValue(const GlowValue& iValue, TDecodeOptions iOptions);

private:
  EGlowParameterType fParameterType = GlowParameterType_None;
  QString fValue;
};
