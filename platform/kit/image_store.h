// Skin images: PNG files decoded to premultiplied 32-bit DIB sections so that
// AlphaBlend draws them with their per-pixel alpha.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

struct KitImage {
    ~KitImage();
    HBITMAP hBitmap = nullptr;
    int width = 0;
    int height = 0;
};

// Null when the bytes are not a PNG the decoder reads.
std::unique_ptr<KitImage> DecodePngImage(const std::string& bytes);
