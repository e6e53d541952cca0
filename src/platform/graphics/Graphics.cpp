// The picture base class, the picture container and the registry of picture file formats.
// The built-in formats are registered when the registry is first used, so that no static
// initialisation order and no linker's dropping of unused objects can lose them.

#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <mutex>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

TPixelImage::TPixelImage(int width, int height, std::uint32_t fill) : Width(width), Height(height) {
  CheckPictureSize(width, height, 4);
  Pixels.assign(std::size_t(width) * std::size_t(height), fill);
}

TImageData TPixelImage::Data() const { return TImageData{Width, Height, Width * 4, Pixels.data()}; }

void CheckPictureSize(std::int64_t width, std::int64_t height, std::int64_t bytesPerPixel) {
  constexpr std::int64_t MaxPictureBytes = std::int64_t(1) << 30;
  if (width < 0 || height < 0 || (width > 0 && height > MaxPictureBytes / width / bytesPerPixel))
    throw EOutOfResources(rtltext::OutOfResources);
}

// TGraphic

void TGraphic::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Changed();
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
  // Written in memory first: a picture that cannot be written leaves no empty file behind.
  TMemoryStream image;
  SaveToStream(image);
  TFileStream stream(fileName, fmCreate);
  stream.CopyFrom(image, 0);
}

void TGraphic::ReadData(TStream& stream) { LoadFromStream(stream); }

void TGraphic::WriteData(TStream& stream) const { SaveToStream(stream); }

void TGraphic::Assign(const TGraphic& source) { RaiseAssignError(source); }

void TGraphic::RaiseAssignError(const TGraphic& source) const {
  throw EConvertError(Format(gfxtext::AssignError, {source.ClassName(), ClassName()}));
}

void TGraphic::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty()) return;
  const TPixelImage image = ToImage();
  canvas.DrawImage(rect, image.Data(), Transparent() ? DrawTransparentColor() : clNone);
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

// The registry

namespace {

template <class T>
std::unique_ptr<TGraphic> CreateGraphicOf() {
  return std::make_unique<T>();
}

void AddPictureFormat(std::vector<TPictureFileFormat>& formats, std::string_view extension,
                      std::string_view description, TGraphicFactory factory) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  TPictureFileFormat format{AnsiLowerCase(extension), std::string(description),
                            factory()->ClassName(), factory};
  auto same = std::find_if(formats.begin(), formats.end(), [&](const TPictureFileFormat& f) {
    return f.Extension == format.Extension;
  });
  if (same != formats.end())
    *same = std::move(format);
  else
    formats.push_back(std::move(format));
}

struct TPictureRegistry {
  TPictureRegistry() {
    AddPictureFormat(Formats, "bmp", "Bitmaps", CreateGraphicOf<TBitmap>);
    AddPictureFormat(Formats, "ico", "Icons", CreateGraphicOf<TIcon>);
    AddPictureFormat(Formats, "jpg", "JPEG Image File", CreateGraphicOf<TJPEGImage>);
    AddPictureFormat(Formats, "jpeg", "JPEG Image File", CreateGraphicOf<TJPEGImage>);
    AddPictureFormat(Formats, "emf", "Enhanced Metafiles", CreateGraphicOf<TRecordedPicture>);
    AddPictureFormat(Formats, "wmf", "Metafiles", CreateGraphicOf<TRecordedPicture>);
  }
  std::mutex Lock;
  std::vector<TPictureFileFormat> Formats;
};

TPictureRegistry& PictureRegistry() {
  static TPictureRegistry registry;
  return registry;
}

}  // namespace

void TPicture::RegisterFileFormat(std::string_view extension, std::string_view description,
                                  TGraphicFactory factory) {
  TPictureRegistry& registry = PictureRegistry();
  std::lock_guard guard(registry.Lock);
  AddPictureFormat(registry.Formats, extension, description, factory);
}

void TPicture::UnregisterFileFormat(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  TPictureRegistry& registry = PictureRegistry();
  std::lock_guard guard(registry.Lock);
  std::erase_if(registry.Formats,
                [&](const TPictureFileFormat& f) { return AnsiSameText(f.Extension, extension); });
}

std::vector<TPictureFileFormat> TPicture::FileFormats() {
  TPictureRegistry& registry = PictureRegistry();
  std::lock_guard guard(registry.Lock);
  return registry.Formats;
}

TGraphicFactory TPicture::FindByExtension(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  TPictureRegistry& registry = PictureRegistry();
  std::lock_guard guard(registry.Lock);
  for (const TPictureFileFormat& f : registry.Formats)
    if (AnsiSameText(f.Extension, extension)) return f.Create;
  return nullptr;
}

TGraphicFactory TPicture::FindByClassName(std::string_view className) {
  TPictureRegistry& registry = PictureRegistry();
  std::lock_guard guard(registry.Lock);
  for (const TPictureFileFormat& f : registry.Formats)
    if (AnsiSameText(f.ClassName, className)) return f.Create;
  return nullptr;
}

// TPicture

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::SetGraphic(const TGraphic* graphic) {
  std::unique_ptr<TGraphic> copy;
  if (graphic) {
    copy = graphic->CreateNew();
    copy->Assign(*graphic);
  }
  TakeGraphic(std::move(copy));
}

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> graphic) {
  FGraphic = std::move(graphic);
  if (FGraphic) FGraphic->OnChange = [this](TObject* sender) { GraphicChanged(sender); };
  Changed();
}

void TPicture::Assign(const TPicture& source) { SetGraphic(source.Graphic()); }

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }

int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName) {
  std::string extension = ExtractFileExt(fileName);
  if (!extension.empty()) extension.erase(0, 1);
  TGraphicFactory factory = FindByExtension(extension);
  if (!factory) throw EInvalidGraphic(Format(gfxtext::UnknownExtension, {extension}));
  std::unique_ptr<TGraphic> graphic = factory();
  graphic->LoadFromFile(fileName);
  TakeGraphic(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) const {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}

void TPicture::ReadData(TStream& stream) {
  const uint8_t length = ReadUInt8(stream);
  std::string className(length, '\0');
  stream.ReadBuffer(className.data(), length);
  std::unique_ptr<TGraphic> graphic;
  if (TGraphicFactory factory = FindByClassName(className)) {
    graphic = factory();
    graphic->ReadData(stream);
  }
  TakeGraphic(std::move(graphic));
}

void TPicture::WriteData(TStream& stream) const {
  const std::string className = FGraphic ? FGraphic->ClassName() : "";
  WriteUInt8(stream, uint8_t(className.size()));
  stream.WriteBuffer(className.data(), int64_t(className.size()));
  if (FGraphic) FGraphic->WriteData(stream);
}

void TPicture::GraphicChanged(TObject*) { Changed(); }

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}
