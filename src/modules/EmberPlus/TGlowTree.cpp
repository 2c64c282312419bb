/*
 * Grows a copy of the provider's tree from the records it reports and tells the owner through
 * events. A new node is added, announced and then asked for its contents, which is how the walk
 * descends level by level. Records whose parent is unknown are dropped, so parents must arrive
 * before their children. Every element added counts towards one limit for the whole tree.
 */
#include "modules/EmberPlus/TGlowTree.h"

#include "Classes/EmberPlus/EEmberPlusError.h"

// The root's number 0 appears in no path, as its own path stays empty.
TGlowTree::TGlowTree() : fRootNode(this, nullptr, 0, QString()) {}

void TGlowTree::Clear() {
  // Destroys all elements, so pointers handed out earlier are invalid by the time the event fires.
  fRootNode.Clear();
  fElementCount = 0;
  if (OnTreeChanged) OnTreeChanged();
}

void TGlowTree::Enumerate() {
  EnumerateNode({});
}

void TGlowTree::EnumerateNode(const GlowPath& iPath) {
  if (OnEnumerateNode) OnEnumerateNode(iPath);
}

TGlowTreeNode* TGlowTree::ParentOf(const GlowPath& iPath) {
  // An empty path means the root itself, which has no parent. Returning null here also protects
  // the callers' use of iPath.back(). For {1, 4, 2} the parent is looked up at {1, 4}, for {1} it
  // is the root.
  if (iPath.empty()) return nullptr;
  return fRootNode.TryFindNodeByPath(GlowPath(iPath.begin(), iPath.end() - 1));
}

void TGlowTree::ElementReceived(TBaseGlowTreeElement* iElement) {
  if (OnElementReceived) OnElementReceived(iElement);
  if (OnTreeChanged) OnTreeChanged();
}

void TGlowTree::ParameterChanged(TGlowTreeParameter* iParameter) {
  if (OnParameterChanged) OnParameterChanged(iParameter);
}

void TGlowTree::NodeReceived(const GlowNode& iNode, int iFields, TDecodeOptions iOptions, const GlowPath& iPath) {
  TGlowTreeNode* parent = ParentOf(iPath);
  // Stopping at a known node also avoids asking for its contents again.
  if (!parent || parent->TryFindNodeByNumber(iPath.back())) return;
  const QString id = (iFields & GlowFieldFlag_Identifier) ? DecodeGlowText(iNode.Identifier, iOptions) : QString();
  // Checked before adding, while the count rises only after it, so an exception leaves the count
  // equal to the elements held.
  CheckRoom();
  TGlowTreeNode* node = parent->AddNode(iPath.back(), id);
  ++fElementCount;
  ElementReceived(node);
  EnumerateNode(iPath);
}

void TGlowTree::ParameterReceived(const GlowParameter& iParameter, int iFields, TDecodeOptions iOptions,
                                  const GlowPath& iPath) {
  TGlowTreeNode* parent = ParentOf(iPath);
  if (!parent) return;
  TGlowTreeParameter* parameter = parent->TryFindParameterByNumber(iPath.back());
  // An unknown parameter reported without its identifier is ignored, value included, since it
  // could not be found by name.
  if (!parameter && (iFields & GlowFieldFlag_Identifier)) {
    CheckRoom();
    parameter = parent->AddParameter(iPath.back(), DecodeGlowText(iParameter.Identifier, iOptions));
    ++fElementCount;
    ElementReceived(parameter);
  }
  // Not an else branch: one record can both create the parameter and bring its first value.
  if (parameter && (iFields & GlowFieldFlag_Value)) parameter->UpdateValue(iParameter.Value, iOptions);
}

void TGlowTree::CheckRoom() const {
  // With 99999 elements one more is accepted; at 100000 the next raises.
  if (fElementCount >= kMaxGlowTreeElements)
    throw EEmberPlusError(EEmberPlusError::ecTooLong, QStringLiteral("tree too large"));
}

TGlowTreeParameter* TGlowTree::TryFindParameterByIDPath(const QString& iIDPath) const {
  // Only a leading "/" is dropped: a path written without it still means the path as written.
  const QString path = iIDPath.startsWith(QLatin1Char('/')) ? iIDPath.mid(1) : iIDPath;
  // "/a/b" becomes "a", "b". An empty path still gives one empty identifier, not an empty list.
  return fRootNode.TryFindParameterByIDPath(path.split(QLatin1Char('/')));
}
