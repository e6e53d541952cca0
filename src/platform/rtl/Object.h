// The root of the system's class tree. Lists, streams and variants hold objects through
// this base so that the runtime layer needs nothing of the class registry above it.
#pragma once

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};
