// The root of every report object: the object tree (a parent and ordered children, apart from
// the platform owner, which is the report), geometry in pixels at 96 dpi, and the loading and
// writing states the template serializer switches. Drawing, datasets and the report itself
// build on it elsewhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtti/Component.h"

class TvdxComponent : public TComponent {
public:
  // With a report object as owner, the object joins that object's children and the platform
  // owner becomes the nearest report above it (none when there is none).
  explicit TvdxComponent(TComponent* owner);
  ~TvdxComponent() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TvdxComponent* Parent() const { return FParent; }
  // Moves the object to the end of value's children (out of any list with null).
  virtual void SetParent(TvdxComponent* value);
  const std::vector<TvdxComponent*>& Objects() const { return FObjects; }
  // Every object below this one, depth first, each before its children; this one excluded.
  std::vector<TvdxComponent*> AllObjects() const;
  // The first of AllObjects named name (ignoring case); null when none.
  TvdxComponent* FindObject(std::string_view name) const;

  double Left() const { return FLeft; }
  double Top() const { return FTop; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  virtual void SetLeft(double value) { FLeft = value; }
  virtual void SetTop(double value) { FTop = value; }
  virtual void SetWidth(double value) { FWidth = value; }
  virtual void SetHeight(double value) { FHeight = value; }

  // Set from an ancestor template: such objects are written as "inherited" elements.
  bool IsInherited = false;
  bool IsAncestor() const;
  // On while the template reader applies this object's attributes.
  bool IsLoading() const;
  void SetLoadingState(bool value) { FLoadingState = value; }
  // On while the serializer writes this object or uses it as an ancestor.
  bool IsWriting() const { return FWritingState; }
  void SetWritingState(bool value) { FWritingState = value; }
  // The report the serializer treats specially (Name kept, no Loaded call); none here.
  virtual bool IsReport() const { return false; }

  // Frees every child except inherited ones, which are cleared in turn and kept.
  virtual void Clear();

private:
  TvdxComponent* FParent = nullptr;
  std::vector<TvdxComponent*> FObjects;
  double FLeft = 0;
  double FTop = 0;
  double FWidth = 0;
  double FHeight = 0;
  bool FLoadingState = false;
  bool FWritingState = false;
};

// A reference written into a template: ref's name when it has no owner, is owned by self or
// (self being a report) by self's owner; "Owner.Name" when a top-level component owns it;
// empty otherwise, and for no ref.
std::string GetComponentPath(const TComponent* self, const TComponent* ref);
// The component a reference names: "Owner.Name" among the top-level components, else a plain
// name owned by owner (or, owner being a report, by the report's owner). Null when nothing
// matches; a failing lookup raises EClassNotFound "Missing " + name.
TComponent* FindComponentByPath(TComponent* owner, std::string_view name);
