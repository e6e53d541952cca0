// The picture dialog's texts without its window: the status, whether the image is stretched,
// and the open dialog's filter of the formats the platform reads.
#pragma once

#include <string>

class TPicture;

namespace report {

// "1000 x 800", or "Empty" for no picture (a width or height of 0).
std::string PictureStatus(int width, int height);
// A picture wider or taller than the image control is stretched to it.
bool PictureStretched(int width, int height, int controlWidth, int controlHeight);
// "Pictures (*.bmp ...)|*.bmp;...|All Files|*.*" over the platform's picture formats.
std::string PictureFilter();

// Loads fileName by its extension into picture, which changes only when the whole file was
// read. A damaged or unsupported file raises the platform's picture error with the file named.
void LoadPictureFile(TPicture& picture, const std::string& fileName);

}  // namespace report
