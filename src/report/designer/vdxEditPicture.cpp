// The picture dialog's texts. The filter lists the formats registered with the platform's
// picture classes, so a format that cannot be loaded is never offered.
#include "report/designer/vdxEditPicture.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "report/model/vdxRes.h"

namespace report {

std::string PictureStatus(int width, int height) {
  if (width <= 0 || height <= 0) return GlobalResources().Get("piEmpty");
  return std::to_string(width) + " x " + std::to_string(height);
}

bool PictureStretched(int width, int height, int controlWidth, int controlHeight) {
  return width > controlWidth || height > controlHeight;
}

std::string PictureFilter() {
  std::string patterns;
  std::string masks;
  for (const TPictureFileFormat& format : TPicture::FileFormats()) {
    patterns += (patterns.empty() ? "*." : " *.") + format.Extension;
    masks += (masks.empty() ? "*." : ";*.") + format.Extension;
  }
  return GlobalResources().Get("ftPictures") + " (" + patterns + ")|" + masks + "|" +
         GlobalResources().Get("ftAllFiles") + "|*.*";
}

void LoadPictureFile(TPicture& picture, const std::string& fileName) {
  TPicture loaded;
  try {
    loaded.LoadFromFile(fileName);
  } catch (const Exception& e) {
    throw EInvalidGraphic(fileName + ": " + e.Message());
  }
  picture.Assign(loaded);
}

}  // namespace report
