// PNG decoding (stb_image, PNG only) into premultiplied BGRA DIB sections.
#include "platform/kit/image_store.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb/stb_image.h>

#include <cstring>

// Turns PNG bytes into bitmaps that AlphaBlend can draw. The decoder delivers RGBA pixels, which
// are multiplied by their alpha and written as BGRA into a DIB section. The resulting KitImage
// owns that bitmap and deletes it here.
KitImage::~KitImage()
{
    if (hBitmap != nullptr)
        ::DeleteObject(hBitmap);
}

std::unique_ptr<KitImage> DecodePngImage(const std::string& bytes)
{
    // The decoder takes the length as an int, so larger input is refused before the cast.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF)
        return nullptr;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the loop can step four
    // bytes per pixel.
    stbi_uc* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (rgba == nullptr)
        return nullptr;
    std::unique_ptr<KitImage> image;
    BITMAPINFO bmi;
    std::memset(&bmi, 0, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;  // top-down rows
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr) {
        unsigned char* dst = static_cast<unsigned char*>(bits);
        // Rows of 32-bit pixels need no padding, so the whole bitmap can be filled as one run.
        const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
        for (size_t i = 0; i < pixels; ++i) {
            const stbi_uc* s = rgba + i * 4;
            unsigned a = s[3];
            // AlphaBlend with AC_SRC_ALPHA wants colour already multiplied by alpha.
            dst[i * 4 + 0] = static_cast<unsigned char>((s[2] * a + 127) / 255);
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives 25727 / 255 =
            // 100, and 255 at alpha 255 stays 255.
            dst[i * 4 + 1] = static_cast<unsigned char>((s[1] * a + 127) / 255);
            dst[i * 4 + 2] = static_cast<unsigned char>((s[0] * a + 127) / 255);
            dst[i * 4 + 3] = static_cast<unsigned char>(a);
        }
        image.reset(new KitImage);
        image->hBitmap = bitmap;
        image->width = w;
        image->height = h;
    } else if (bitmap != nullptr) {
        ::DeleteObject(bitmap);
    }
    stbi_image_free(rgba);
    return image;
}
