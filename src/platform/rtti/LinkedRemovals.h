// An owner that removes many of its components at once without passing each removal on to every
// component it owns: while a TLinkedRemovals stands for it on this thread, a component freed from
// it tells those linked with it (FreeNotification) itself. Only for owners whose components link
// with every sibling they hold; apart from Component.cpp, only such owners include this.
#pragma once

class TComponent;

class TLinkedRemovals {
public:
  explicit TLinkedRemovals(const TComponent& owner) : FWas(Current) { Current = &owner; }
  ~TLinkedRemovals() { Current = FWas; }
  TLinkedRemovals(const TLinkedRemovals&) = delete;
  TLinkedRemovals& operator=(const TLinkedRemovals&) = delete;

  // Whether removals from owner reach the linked components alone just now.
  static bool For(const TComponent* owner) { return owner && owner == Current; }

private:
  static inline thread_local const TComponent* Current = nullptr;
  const TComponent* FWas;
};
