// The objects of one class below a report object, for the designer's tests that look at what a
// command or a wizard built.
#pragma once

#include <vector>

#include "report/model/vdxClass.h"

// Every object below root that is a T, in the order of root's AllObjects.
template <class T>
std::vector<T*> ObjectsOf(const report::TvdxComponent& root) {
  std::vector<T*> found;
  for (report::TvdxComponent* object : root.AllObjects())
    if (auto* t = dynamic_cast<T*>(object)) found.push_back(t);
  return found;
}
