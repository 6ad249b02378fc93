#pragma once
// Packing source images into atlas sheets, and the atlas description the atlas manager reads.
//
// Coordinates: source images and sheets are stored top row first (as in the PNG files). Positions in the sheet
// and the UV rectangle of the description count y downward from the top; the trim rectangle counts y upward from
// the bottom row, as the game's own trim scan of a texture does.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

/// Thrown when an image cannot be read, written or packed.
class AtlasError : public std::runtime_error {
public:
    explicit AtlasError(const std::string& what) : std::runtime_error(what) {}
};

/// An 8-bit RGBA image, rows top first, no padding between rows.
struct Image {
    /// The image's name in the atlas, e.g. "pin_red.png" (the file name the sprites ask for).
    std::string name;
    int width = 0;  ///< pixels
    int height = 0; ///< pixels
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(std::string imageName, int w, int h);
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

/// The smallest rectangle holding every pixel whose alpha is not 0, top-down rows, edges inclusive.
/// A fully transparent image gives the whole image.
struct OpaqueBox {
    int left = 0;
    int top = 0;
    int right = 0;  ///< inclusive
    int bottom = 0; ///< inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
OpaqueBox FindOpaqueBox(const Image& image);

struct PackOptions {
    /// The description's name; sheets are called "<name>_sheet_<i>.png".
    std::string atlasName = "atlas";
    /// The folder of the sheets below the resources root, written into the description ("generated/atlases").
    std::string resourceFolder;
    /// Largest sheet side in pixels; sheets are powers of two from 32 up to this.
    int maxSheetSize = 2048;
    /// Transparent pixels kept around every image on its sheet (pixels, each side).
    int padding = 2;
    /// How many of the padding pixels repeat the image's edge, so filtering at the edge does not pick up the
    /// neighbour or the transparent gap. At most the padding.
    int extrude = 1;
    /// Cut transparent borders off before packing.
    bool trim = true;
};

/// Where one image went.
struct PackedImage {
    std::string name;
    int sheet = 0;
    int width = 0;  ///< untrimmed, pixels
    int height = 0; ///< untrimmed, pixels
    OpaqueBox box;  ///< the part of the source kept, source pixels
    int x = 0;      ///< left of the kept part on the sheet, pixels
    int y = 0;      ///< top of the kept part on the sheet, pixels from the top
};

struct Sheet {
    /// The texture's path below the resources root, with ".png" ("generated/atlases/ui_sheet_0.png").
    std::string resourcePath;
    /// The file name alone ("ui_sheet_0.png").
    std::string fileName;
    Image pixels;
};

struct Atlas {
    std::string name;
    std::vector<Sheet> sheets;
    /// In name order (byte order of the names), which is also the order of the description.
    std::vector<PackedImage> images;
};

/// Packs the images onto as few sheets as the size limit allows, each sheet the smallest power-of-two size that
/// takes what is left. The input order does not matter: images are sorted by name first. Names must be unique.
/// Throws AtlasError for an image that does not fit on the largest sheet, a duplicate or an empty name.
Atlas PackAtlas(std::vector<Image> images, const PackOptions& options);

/// The atlas description: XML with the root "Settings", read by attribute position (see the source for the
/// layout of each element).
std::string WriteDescription(const Atlas& atlas);

/// One entry of the asset list that names atlas descriptions.
struct BundleAtlas {
    std::string name;       ///< the atlas's name
    std::string resource;   ///< the text asset holding its description (resource path without extension)
    std::string baseFolder; ///< the folder of its sheets
};
/// The "bundleinfo" asset list.
std::string WriteBundleInfo(std::string_view description, const std::vector<BundleAtlas>& atlases);

/// PNG in memory; the same pixels always give the same bytes.
std::vector<std::uint8_t> EncodePng(const Image& image);
Image DecodePng(const std::vector<std::uint8_t>& bytes, std::string name);
void WritePng(const Image& image, const std::filesystem::path& file);
Image ReadPng(const std::filesystem::path& file, std::string name);

/// Every .png below folder (subfolders included), named by its path relative to folder with '/' separators.
std::vector<Image> ReadPngFolder(const std::filesystem::path& folder);

/// Writes "<name>.xml" and the sheets into folder (created when missing). Returns the files written.
std::vector<std::filesystem::path> WriteAtlasFiles(const Atlas& atlas, const std::filesystem::path& folder);

void WriteTextFile(const std::filesystem::path& file, std::string_view text);

/// A sheet's size in pixels.
struct SheetSize {
    int width;
    int height;
};
bool IsPowerOfTwo(int v);
/// Power-of-two sheet sizes from 32 up to `maxSize`, small to large: by area, then the squarer one, then the wider.
std::vector<SheetSize> SheetSizes(int maxSize);

/// Appends text with the five XML special characters escaped.
void AppendEscaped(std::string& out, std::string_view text);
/// Appends ` name="value"` with the value escaped.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value);

} // namespace tools
