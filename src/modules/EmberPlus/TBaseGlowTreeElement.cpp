/*
 * Builds an element's two paths once, at construction, by extending its parent's, so the parent
 * must be complete first.
 */
#include "modules/EmberPlus/TBaseGlowTreeElement.h"

#include "modules/EmberPlus/TGlowTreeNode.h"

TBaseGlowTreeElement::TBaseGlowTreeElement(TGlowTree* iTree, TGlowTreeNode* iParent, std::int32_t iNumber,
                                           const QString& iID)
    : fTree(iTree), fParent(iParent), fNumber(iNumber), fID(iID) {
  // The root keeps both paths empty, so its child "a" gets "/a".
  if (!iParent) return;
  fPath = iParent->Path();
  fPath.push_back(iNumber);
  fIDPath = iParent->IDPath() + QLatin1Char('/') + iID;
}
