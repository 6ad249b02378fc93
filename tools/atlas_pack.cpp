// Packing source images into atlas sheets, and writing the atlas description and the asset list.
//
// The description (root "Settings") is read by attribute position, never by name; names are written only to
// make the file readable. Layout:
//
//   <Settings>
//     <Sheets count="N" atlas="ui">                       attribute 0: the number of sheets
//       <Sheet id="0" file="generated/atlases/ui_sheet_0.png" width="512" height="256" images="12">
//                                                        attribute 1: the sheet texture below the resources root
//         <Image id size trimsize trim rotated position file sheet area uv/>
//       </Sheet>
//     </Sheets>
//   </Settings>
//
// Image attributes by position:
//   0 id        running index in the description (not read)
//   1 size      untrimmed "w,h"
//   2 trimsize  trimmed "w,h": the size a sprite draws at
//   3 trim      "left,bottom,right,top" of the kept pixels in the source image, edges inclusive, y upward
//   4 rotated   always 0: images are never stored turned
//   5 position  "x,y" of the kept pixels' top-left corner on the sheet, y downward
//   6 file      the image's name
//   7 sheet     the sheet index (not read)
//   8 area      trimmed width x height (not read)
//   9 uv        "u left,v top,u right,v bottom" on the sheet, v downward from the top, at pixel edges

#include "tools/atlas_pack.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <utility>

namespace {
// stb_rect_pack sorts with qsort, which does not keep the order of equal rectangles; a stable sort makes the
// layout depend on the input alone.
void StableSortForPacker(void* base, std::size_t count, std::size_t size, int (*compare)(const void*, const void*)) {
    // Elements are known only by their byte size, as with qsort, so the sort runs on indexes and
    // the bytes are then moved through a scratch copy. The signature has to match qsort's, because
    // the packer calls it through STBRP_SORT with the same arguments.
    auto* bytes = static_cast<unsigned char*>(base);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The three-way result becomes a "less than" test. When compare gives 0, neither element
    // counts as smaller and the index order stands, so two 10x10 rectangles with ids 3 and 5 stay
    // in that order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return compare(bytes + a * size, bytes + b * size) < 0; });
    std::vector<unsigned char> sorted(count * size);
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(sorted.data() + i * size, bytes + order[i] * size, size);
    // With no elements both pointers may be null, and memcpy must not be given null even for zero
    // bytes.
    if (count > 0) std::memcpy(bytes, sorted.data(), count * size);
}
} // namespace

// Must be defined before the implementation is included, since the header falls back to qsort when
// the macro is missing.
#define STBRP_SORT StableSortForPacker
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tools {

// The zero fill makes a new image fully transparent, which PackAtlas relies on for the gaps
// between images on a sheet. Widening w first keeps the whole product in size_t, where a large
// sheet could overflow an int.
Image::Image(std::string imageName, int w, int h)
    : name(std::move(imageName)), width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

OpaqueBox FindOpaqueBox(const Image& image) {
    // The box starts inside out, so the first pixel with alpha sets all four edges. In a 4x4 image
    // with alpha at (1,2) and (3,2) it ends as left 1, top 2, right 3, bottom 2, which is 3 wide
    // and 1 high.
    OpaqueBox box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y)[3] == 0) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    // The right edge is still -1 only if no pixel had alpha. Returning the whole image keeps the
    // width and height positive, so an empty picture still gets a rectangle to pack.
    if (box.right < 0) return OpaqueBox{0, 0, image.width - 1, image.height - 1};
    return box;
}

namespace {


/// Packs the rectangles onto one sheet of the given size; returns whether all fitted. Positions land in `rects`.
bool PackOnto(std::vector<stbrp_rect>& rects, int width, int height) {
    // Context and nodes live for this one call, so each attempt starts on an empty sheet. One node
    // per pixel of width is what the packer needs to be sure of not running out of them.
    stbrp_context context;
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
    // After a failed attempt was_packed tells which rectangles found a place. Widths and heights
    // are left as they were, so the caller can try the same vector again on another size.
    return stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
}

/// Sheet sides are powers of two, so every UV is a short binary fraction written here exactly.
std::string FormatFloat(double value) {
    // to_chars ignores the locale, so the decimal mark is a point and cannot be confused with the
    // commas between the UV values. For example 3/2048 becomes 0.00146484375. No terminator is
    // written, hence the string is built from the end pointer.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string Pair(int a, int b) {
    return std::to_string(a) + "," + std::to_string(b);
}

} // namespace

// Works byte by byte. The five escaped characters are ASCII, and the bytes of a multi-byte UTF-8
// character are all 0x80 or above, so such text passes through unchanged.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
}

// The leading space lets calls follow straight after an element name or another attribute. Only
// the value is escaped; the name goes out as given and must already be a valid attribute name.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value);
    out += '"';
}

bool IsPowerOfTwo(int v) {
    // v & (v - 1) clears the lowest set bit, so nothing is left when there was just one: 64 & 63
    // is 0, while 96 & 95 is 64. Zero would pass that test too, hence the check for v > 0.
    return v > 0 && (v & (v - 1)) == 0;
}

/// Sheet sizes from small to large: by area, then the squarer one, then the wider one.
std::vector<SheetSize> SheetSizes(int maxSize) {
    std::vector<int> sides;
    for (int s = 32; s <= maxSize; s *= 2)
        sides.push_back(s);
    // Every pairing of sides is listed, so oblong sheets are candidates too. A limit of 64 gives,
    // once sorted, 32x32, 64x32, 32x64, 64x64; a limit below 32 gives an empty list.
    std::vector<SheetSize> sizes;
    for (int w : sides)
        for (int h : sides)
            sizes.push_back({w, h});
    std::sort(sizes.begin(), sizes.end(), [](const SheetSize& a, const SheetSize& b) {
        const long long areaA = 1LL * a.width * a.height, areaB = 1LL * b.width * b.height;
        if (areaA != areaB) return areaA < areaB;
        // Both sides are powers of two, so the division has no remainder. Among sheets of 4096
        // pixels, 64x64 has skew 1 and comes before 128x32 and 32x128 with skew 4; the last test
        // then puts 128x32 first.
        const int skewA = std::max(a.width, a.height) / std::min(a.width, a.height);
        const int skewB = std::max(b.width, b.height) / std::min(b.width, b.height);
        if (skewA != skewB) return skewA < skewB;
        return a.width > b.width;
    });
    return sizes;
}

// Everything is checked and measured before the first sheet is built, then sheets are filled one
// at a time until no image remains. The images are taken by value because they are sorted here.
Atlas PackAtlas(std::vector<Image> images, const PackOptions& options) {
    // SheetSizes doubles from 32, so only such a limit appears in its list as a side. The fallback
    // to the largest sheet below also uses the limit directly.
    if (!IsPowerOfTwo(options.maxSheetSize) || options.maxSheetSize < 32)
        throw AtlasError("the largest sheet size must be a power of two of at least 32, got " +
                         std::to_string(options.maxSheetSize));
    // The repeated edge is drawn outside the kept pixels but inside the padding. If it were wider,
    // it would overwrite a neighbour or run past the sheet, where Image::at does no bounds check.
    if (options.padding < 0 || options.extrude < 0 || options.extrude > options.padding)
        throw AtlasError("padding must not be negative and the extruded edge must not be wider than the padding");

    std::sort(images.begin(), images.end(), [](const Image& a, const Image& b) { return a.name < b.name; });
    // Sorting has put equal names side by side, so comparing each image with the one before it
    // finds every duplicate.
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Image& image = images[i];
        if (image.name.empty()) throw AtlasError("an image has no name");
        if (i > 0 && images[i - 1].name == image.name) throw AtlasError("two images are named " + image.name);
        // Later code reads pixels through Image::at without a bounds check, so the buffer has to
        // match the stated size exactly.
        if (image.width <= 0 || image.height <= 0 ||
            image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
            throw AtlasError(image.name + ": the image has no pixels or its pixel data does not match its size");
    }

    Atlas atlas;
    atlas.name = options.atlasName;
    atlas.images.resize(images.size());
    const int pad = options.padding;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // atlas.images and images share their indexes from here on. Neither may be reordered until
        // the pixels have been copied.
        PackedImage& packed = atlas.images[i];
        packed.name = images[i].name;
        packed.width = images[i].width;
        packed.height = images[i].height;
        packed.box =
            options.trim ? FindOpaqueBox(images[i]) : OpaqueBox{0, 0, images[i].width - 1, images[i].height - 1};
        // Padding counts on both sides: with padding 2 and a limit of 2048 the widest kept part is
        // 2044 pixels. Passing this test means the image fits alone on the largest sheet, which is
        // what lets the loop below finish.
        if (packed.box.width() + 2 * pad > options.maxSheetSize || packed.box.height() + 2 * pad > options.maxSheetSize)
            throw AtlasError(packed.name + ": " + Pair(packed.box.width(), packed.box.height()) +
                             " pixels with padding do not fit on a sheet of " + std::to_string(options.maxSheetSize));
    }

    const std::vector<SheetSize> sizes = SheetSizes(options.maxSheetSize);
    // Holds indexes into images that still need a sheet, so carrying images over moves no pixel
    // data.
    std::vector<std::size_t> remaining(images.size());
    std::iota(remaining.begin(), remaining.end(), std::size_t{0});

    while (!remaining.empty()) {
        std::vector<stbrp_rect> rects(remaining.size());
        long long area = 0;
        int widest = 0, tallest = 0;
        for (std::size_t k = 0; k < remaining.size(); ++k) {
            const OpaqueBox& box = atlas.images[remaining[k]].box;
            // The id is the position in remaining, not the image index; the copy step below
            // translates it back. It has to be set again for each sheet, because remaining
            // shrinks.
            rects[k].id = static_cast<int>(k);
            rects[k].w = box.width() + 2 * pad;
            rects[k].h = box.height() + 2 * pad;
            // Multiplying in long long keeps the running sum of many rectangles from overflowing
            // an int.
            area += 1LL * rects[k].w * rects[k].h;
            widest = std::max(widest, rects[k].w);
            tallest = std::max(tallest, rects[k].h);
        }

        SheetSize chosen{0, 0};
        for (const SheetSize& size : sizes) {
            // Skips sizes that cannot work without running the packer. Three padded images of
            // 40x40 need 4800 pixels: 64x64 has 4096 and is skipped, as are the sizes with a side
            // of 32, so 128x64 is the first one tried, and it takes all three in one row.
            if (1LL * size.width * size.height < area || size.width < widest || size.height < tallest) continue;
            if (PackOnto(rects, size.width, size.height)) {
                chosen = size;
                break;
            }
        }
        if (chosen.width == 0) {
            // Not everything fits: fill the largest sheet and carry the rest to the next one.
            chosen = {options.maxSheetSize, options.maxSheetSize};
            // The result is ignored, since was_packed tells which images got a place. The packer
            // must run here because the loop above skips even the largest size when the total area
            // exceeds it, and then rects holds no layout for it.
            PackOnto(rects, chosen.width, chosen.height);
        }

        // The count of finished sheets serves as the index, so the number in the file name, the
        // position in atlas.sheets and PackedImage::sheet agree.
        const int sheetIndex = static_cast<int>(atlas.sheets.size());
        Sheet sheet;
        sheet.fileName = options.atlasName + "_sheet_" + std::to_string(sheetIndex) + ".png";
        sheet.resourcePath =
            options.resourceFolder.empty() ? sheet.fileName : options.resourceFolder + "/" + sheet.fileName;
        sheet.pixels = Image(sheet.fileName, chosen.width, chosen.height);

        std::vector<std::size_t> left;
        for (const stbrp_rect& rect : rects) {
            const std::size_t index = remaining[static_cast<std::size_t>(rect.id)];
            if (!rect.was_packed) {
                left.push_back(index);
                continue;
            }
            PackedImage& packed = atlas.images[index];
            packed.sheet = sheetIndex;
            // The packed rectangle includes the padding, while the stored position is that of the
            // kept pixels. A rectangle at 0 with padding 2 gives x = 2.
            packed.x = rect.x + pad;
            packed.y = rect.y + pad;
            const Image& source = images[index];
            const OpaqueBox& box = packed.box;
            const int e = options.extrude;
            // The loops run e pixels beyond the box on each side, and clamping repeats the nearest
            // edge pixel there. With e = 1 and rows 5 to 9 kept, dy = -1 reads row 5 and dy = 5
            // reads row 9. Clamping to the box, not the image, keeps trimmed pixels out of the
            // border.
            for (int dy = -e; dy < box.height() + e; ++dy) {
                const int sy = std::clamp(box.top + dy, box.top, box.bottom);
                for (int dx = -e; dx < box.width() + e; ++dx) {
                    const int sx = std::clamp(box.left + dx, box.left, box.right);
                    std::memcpy(sheet.pixels.at(packed.x + dx, packed.y + dy), source.at(sx, sy), 4);
                }
            }
        }
        // If nothing were placed, remaining would keep its size and the loop would run forever.
        if (left.size() == remaining.size())
            throw AtlasError("no image fitted on an empty sheet"); // cannot happen: each fits alone, checked above
        atlas.sheets.push_back(std::move(sheet));
        remaining = std::move(left);
    }
    return atlas;
}

std::string WriteDescription(const Atlas& atlas) {
    std::string out = "<Settings>\n  <Sheets";
    AppendAttribute(out, "count", std::to_string(atlas.sheets.size()));
    AppendAttribute(out, "atlas", atlas.name);
    out += ">\n";
    // The id runs on across sheets instead of starting again at 0 on each one.
    int imageId = 0;
    for (std::size_t s = 0; s < atlas.sheets.size(); ++s) {
        const Sheet& sheet = atlas.sheets[s];
        const auto onSheet = std::count_if(atlas.images.begin(), atlas.images.end(),
                                           [&](const PackedImage& p) { return p.sheet == static_cast<int>(s); });
        out += "    <Sheet";
        AppendAttribute(out, "id", std::to_string(s));
        AppendAttribute(out, "file", sheet.resourcePath);
        AppendAttribute(out, "width", std::to_string(sheet.pixels.width));
        AppendAttribute(out, "height", std::to_string(sheet.pixels.height));
        AppendAttribute(out, "images", std::to_string(onSheet));
        out += ">\n";
        const double sheetW = sheet.pixels.width;
        const double sheetH = sheet.pixels.height;
        for (const PackedImage& p : atlas.images) {
            if (p.sheet != static_cast<int>(s)) continue;
            // Flipping the rows swaps the roles of top and bottom. With a height of 10, top 1 and
            // bottom 6, the lower edge becomes 10 - 1 - 6 = 3 and the upper edge 10 - 1 - 1 = 8.
            const OpaqueBox& b = p.box;
            // The trim rectangle counts rows upward from the bottom of the source image.
            const std::string trim = std::to_string(b.left) + "," + std::to_string(p.height - 1 - b.bottom) + "," +
                                     std::to_string(b.right) + "," + std::to_string(p.height - 1 - b.top);
            // The right and lower values use x + width and y + height, one past the last pixel,
            // unlike the inclusive trim. A part at x = 2, 60 wide on a 128 sheet, runs from 2/128
            // = 0.015625 to 62/128 = 0.484375. Padding is left out.
            const std::string uv = FormatFloat(static_cast<double>(p.x) / sheetW) + "," +
                                   FormatFloat(static_cast<double>(p.y) / sheetH) + "," +
                                   FormatFloat(static_cast<double>(p.x + b.width()) / sheetW) + "," +
                                   FormatFloat(static_cast<double>(p.y + b.height()) / sheetH);
            out += "      <Image";
            // The order of these calls is the file format. A new attribute has to go after uv,
            // because inserting one earlier shifts the position of those behind it.
            AppendAttribute(out, "id", std::to_string(imageId++));
            AppendAttribute(out, "size", Pair(p.width, p.height));
            AppendAttribute(out, "trimsize", Pair(b.width(), b.height()));
            AppendAttribute(out, "trim", trim);
            AppendAttribute(out, "rotated", "0");
            AppendAttribute(out, "position", Pair(p.x, p.y));
            AppendAttribute(out, "file", p.name);
            AppendAttribute(out, "sheet", std::to_string(s));
            AppendAttribute(out, "area", std::to_string(b.width() * b.height()));
            AppendAttribute(out, "uv", uv);
            out += "/>\n";
        }
        out += "    </Sheet>\n";
    }
    out += "  </Sheets>\n</Settings>\n";
    return out;
}

// Without atlases the result is still a complete element with an opening and a closing tag.
std::string WriteBundleInfo(std::string_view description, const std::vector<BundleAtlas>& atlases) {
    // The list is the document's first element: no declaration or comment may come before it.
    std::string out = "<bundleinfo";
    AppendAttribute(out, "description", description);
    out += ">\n";
    for (const BundleAtlas& a : atlases) {
        out += "  <atlas";
        AppendAttribute(out, "name", a.name);
        AppendAttribute(out, "resource", a.resource);
        AppendAttribute(out, "folder", a.baseFolder);
        out += "/>\n";
    }
    out += "</bundleinfo>\n";
    return out;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> bytes;
    // The lambda captures nothing so that it converts to the plain function pointer stb expects;
    // the output vector travels through the context argument instead.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), p, p + size);
    };
    // The row stride is width * 4 because Image keeps no gap between rows. The pixel buffer must
    // hold width x height x 4 bytes, since the encoder is not told its length.
    if (image.width <= 0 || image.height <= 0 ||
        stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0)
        throw AtlasError(image.name + ": the PNG could not be encoded");
    return bytes;
}

Image DecodePng(const std::vector<std::uint8_t>& bytes, std::string name) {
    // channels receives the count stored in the file and is not used: STBI_rgb_alpha makes the
    // decoder return four channels whatever the file has, which is the layout Image needs.
    int w = 0, h = 0, channels = 0;
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, STBI_rgb_alpha);
    if (data == nullptr) throw AtlasError(name + ": not a readable PNG (" + stbi_failure_reason() + ")");
    // The name is moved only after the error message above has used it. The constructor sizes rgba
    // to w x h x 4 bytes, the same as the decoded buffer, so its size can drive the copy.
    Image image(std::move(name), w, h);
    std::memcpy(image.rgba.data(), data, image.rgba.size());
    stbi_image_free(data);
    return image;
}

namespace {
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    // Binary mode matters on Windows, where text mode would alter line-end bytes inside a PNG.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AtlasError(file.string() + ": cannot be opened");
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const void* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open sets the stream's fail state and write does not clear it, so this one test
    // reports that case as well.
    if (!out) throw AtlasError(file.string() + ": cannot be written");
}
} // namespace

void WritePng(const Image& image, const std::filesystem::path& file) {
    // Encoding comes before the file is opened, so an image that cannot be encoded leaves an
    // existing file untouched.
    const std::vector<std::uint8_t> bytes = EncodePng(image);
    WriteBytes(file, bytes.data(), bytes.size());
}

Image ReadPng(const std::filesystem::path& file, std::string name) {
    return DecodePng(ReadBytes(file), std::move(name));
}

std::vector<Image> ReadPngFolder(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) throw AtlasError(folder.string() + ": not a folder");
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Lowercasing lets "A.PNG" count as well. Characters go to tolower as unsigned char
        // because negative values are not allowed there.
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != ".png") continue;
        // The relative path serves as the image name, so files of the same name in different
        // subfolders, such as a/red.png and b/red.png, stay distinct in PackAtlas.
        files.emplace_back(std::filesystem::relative(entry.path(), folder).generic_string(), entry.path());
    }
    // Directory iteration has no fixed order. Sorting makes the reading order, and with it which
    // bad file is reported first, the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<Image> images;
    images.reserve(files.size());
    for (const auto& [name, path] : files)
        images.push_back(ReadPng(path, name));
    return images;
}

void WriteTextFile(const std::filesystem::path& file, std::string_view text) {
    // Goes through the binary writer, so "\n" stays a single byte on every platform.
    WriteBytes(file, text.data(), text.size());
}

// The description is written first and the sheets follow in index order; the returned list has the
// same order. Files of the same name are overwritten, but sheets with higher numbers from an
// earlier run are not removed here.
std::vector<std::filesystem::path> WriteAtlasFiles(const Atlas& atlas, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> written;
    written.push_back(folder / (atlas.name + ".xml"));
    WriteTextFile(written.back(), WriteDescription(atlas));
    for (const Sheet& sheet : atlas.sheets) {
        written.push_back(folder / sheet.fileName);
        WritePng(sheet.pixels, written.back());
    }
    return written;
}

} // namespace tools
