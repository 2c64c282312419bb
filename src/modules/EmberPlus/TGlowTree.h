#pragma once

#include "modules/EmberPlus/TGlowTreeNode.h"

#include <functional>

// How many nodes and parameters a tree holds at most: a provider that reports more is refused
// ("EmberPlus error 4: tree too large") rather than let it fill the memory.
inline constexpr int kMaxGlowTreeElements = 100000;

// The consumer's copy of a provider's tree, grown from what the provider reports.
class TGlowTree {
public:
  TGlowTree();
  virtual ~TGlowTree() = default;
  TGlowTree(const TGlowTree&) = delete;
  TGlowTree& operator=(const TGlowTree&) = delete;

  // Asked for the contents of the node at the path (the root: empty).
  std::function<void(const GlowPath&)> OnEnumerateNode;
  std::function<void()> OnTreeChanged;
  std::function<void(TGlowTreeParameter*)> OnParameterChanged;
  std::function<void(TBaseGlowTreeElement*)> OnElementReceived;

  TGlowTreeNode& RootNode() { return fRootNode; }
  // Empties the tree and fires the tree-changed event.
  void Clear();
  // Starts the walk at the root: every node reported afterwards is asked for in turn.
  void Enumerate();
  // A node of a known parent is added once (later reports of it change nothing) and then asked
  // for; one of an unknown parent is ignored.
  void NodeReceived(const GlowNode& iNode, int iFields, TDecodeOptions iOptions, const GlowPath& iPath);
  // A parameter with its identifier is added once; a value updates a known parameter.
  void ParameterReceived(const GlowParameter& iParameter, int iFields, TDecodeOptions iOptions, const GlowPath& iPath);
  // "/node/.../parameter"; a path that does not start with "/" is read from its first character.
  TGlowTreeParameter* TryFindParameterByIDPath(const QString& iIDPath) const;

  void ElementReceived(TBaseGlowTreeElement* iElement);
  void ParameterChanged(TGlowTreeParameter* iParameter);

private:
  virtual void EnumerateNode(const GlowPath& iPath);
  TGlowTreeNode* ParentOf(const GlowPath& iPath);

  void CheckRoom() const;

  TGlowTreeNode fRootNode;
  int fElementCount = 0;
};
