/*
 * Writes small PDF files as text, object by object, and codes JPEG pictures to put in them. Each
 * public PDF builder hands document() a function that appends its pages, contents, forms or
 * pictures to one list and returns the page numbers; document() then fills in the page tree, and
 * pdfOf joins the list and adds the cross-reference table. An object's number is its place in that
 * list plus one, so references written ahead hold only while objects are appended in the order the
 * builder counted on.
 */
#include "support/SamplePdf.h"

#include <algorithm>
#include <cmath>
#include <cstdio> // before jpeglib.h, which needs FILE
#include <cstdlib>
#include <jpeglib.h>

namespace testsupport {

namespace {

// A document of these objects (object 1 the catalog), with its cross-reference table.
std::string pdfOf(const std::vector<std::string>& objects)
{
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte position where "N 0 obj" begins,
        // as the table needs.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    // Entry 0 heads the list of free objects, which is why the table's count and /Size are one
    // more than the number of objects.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        // Each entry must be exactly 20 bytes, as readers find one by multiplying: 10 digits, a
        // space, 5 digits, a space, the letter, a space and the newline.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(table) + "\n%%EOF\n";
}

std::string stream(const std::string& dictionary, const std::string& data)
{
    // The length counts the data alone, not the line breaks around it.
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

const char* const kFont = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";

// Adds a page of `width` × `height` points drawing as pdfWithPages draws its
// page `number` (with `text` in place of "Page <n>" when given); its object's number.
int addPlainPage(std::vector<std::string>& objects, double width, double height, size_t number,
    const std::string& text = {})
{
    // The page takes the next free number and its content the one after: with the catalog and page
    // tree in the list, the first page is object 3 and its content 4.
    const int page = int(objects.size()) + 1;
    // The text goes between the parentheses unescaped, so a backslash or an unpaired parenthesis
    // in it must come already escaped. On a page of 595 by 842 the rectangle starts at 148.75,
    // 210.5 and is 297.5 by 421.
    const std::string draw = "1 0 0 rg " + std::to_string(width / 4) + " " + std::to_string(height / 4) + " "
        + std::to_string(width / 2) + " " + std::to_string(height / 2) + " re f 0 g BT /F1 "
        + std::to_string(width / 12) + " Tf " + std::to_string(width / 10) + " "
        + std::to_string(height * 0.85) + " Td (" + (text.empty() ? "Page " + std::to_string(number) : text)
        + ") Tj ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " "
        + std::to_string(height) + "] /Contents " + std::to_string(page + 1) + " 0 R /Resources << " + kFont
        + " >> >>");
    objects.push_back(stream("", draw));
    return page;
}

// The catalog and page tree around pages added after them by `addPages`; the
// tree says it holds `declaredCount` pages (-1: as many as it does).
template<class AddPages>
std::string document(AddPages addPages, long long declaredCount = -1)
{
    // Object 2 is held empty for the page tree, because pages name it as their parent before their
    // own numbers are known.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    const std::vector<int> pages = addPages(objects);
    std::string kids;
    for (int page : pages)
        kids += std::to_string(page) + " 0 R ";
    // Any negative count means the real one; 0 is written as 0.
    const long long count = declaredCount < 0 ? (long long)pages.size() : declaredCount;
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    return pdfOf(objects);
}

} // namespace

std::string pdfWithPages(const std::vector<std::pair<double, double>>& pageSizes, long long declaredCount)
{
    return document(
        [&](std::vector<std::string>& objects) {
            std::vector<int> pages;
            for (size_t i = 0; i < pageSizes.size(); ++i)
                pages.push_back(addPlainPage(objects, pageSizes[i].first, pageSizes[i].second, i + 1));
            return pages;
        },
        declaredCount);
}

std::string pdfWithPageText(const std::string& text, long long declaredCount)
{
    return document(
        [&](std::vector<std::string>& objects) {
            return std::vector<int>{addPlainPage(objects, 595, 842, 1, text)};
        },
        declaredCount);
}

std::string pdfOfNestedForms(int depth, int fan, int plainPages)
{
    return document([&](std::vector<std::string>& objects) {
        std::vector<int> pages;
        for (int i = 0; i < plainPages; ++i)
            pages.push_back(addPlainPage(objects, 595, 842, size_t(i) + 1));
        // The page is object n, its content n + 1 and the first form n + 2, so depth must be at
        // least 1 for /X to name a form.
        const int page = int(objects.size()) + 1;
        pages.push_back(page);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents "
            + std::to_string(page + 1) + " 0 R /Resources << /XObject << /X " + std::to_string(page + 2)
            + " 0 R >> >> >>");
        objects.push_back(stream("", "/X Do"));
        std::string draws;
        for (int i = 0; i < fan; ++i)
            draws += "q /X Do Q ";
        // Each form's own resources bind /X to the next object, so one drawing text serves every
        // level but the last, which draws the rectangle. With depth 3 and fan 10, the first form
        // draws the second 10 times and each of those the third 10 times: 100 rectangles.
        for (int level = 0; level < depth; ++level) {
            const int form = int(objects.size()) + 1;
            const bool last = level == depth - 1;
            objects.push_back(stream("/Type /XObject /Subtype /Form /BBox [0 0 595 842]"
                    + (last ? std::string()
                            : " /Resources << /XObject << /X " + std::to_string(form + 1) + " 0 R >> >>"),
                last ? "0 0 1 rg 10 10 100 100 re f" : draws));
        }
        return pages;
    });
}

std::string pdfWithPicture(int width, int height)
{
    // Run-length coding: a run of n equal bytes (2 to 128) is 257 - n and the
    // byte; a single byte is 0 (one byte as it is) and the byte.
    const size_t bytes = size_t((width + 7) / 8) * size_t(height);
    std::string runs;
    // Rows are padded to whole bytes: 10 by 3 pixels take 2 bytes a row, 6 in all. For 300 bytes
    // the runs are 128, 128 and 44, with length bytes 129, 129 and 213. A run of 1 needs its own
    // form, as 256 does not fit a byte.
    for (size_t left = bytes; left > 0;) {
        const size_t run = left < 128 ? left : 128;
        runs += run == 1 ? '\x00' : char(257 - int(run));
        runs += '\x00';
        left -= run;
    }
    // 128 is the end-of-data mark of the run-length filter.
    runs += '\x80';
    return document([&](std::vector<std::string>& objects) {
        const int page = int(objects.size()) + 1;
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents "
            + std::to_string(page + 1) + " 0 R /Resources << /XObject << /P " + std::to_string(page + 2)
            + " 0 R >> >> >>");
        // An image fills a unit square, so the matrix stretches it over the whole page.
        objects.push_back(stream("", "q 595 0 0 842 0 0 cm /P Do Q"));
        objects.push_back(stream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height "
                + std::to_string(height) + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /RunLengthDecode",
            runs));
        return std::vector<int>{page};
    });
}

std::string progressiveJpeg(int width, int height, unsigned seed, bool grain)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be set before the compressor is created; the standard one ends the
    // process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates one itself, and the caller must free it.
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above, and they would overwrite a quality
    // or progression chosen earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    unsigned noise = seed * 2654435761u + 1;
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top byte modulo 24 less 12 gives -12 to 11: a byte of 255 leaves 15, so 3.
            const int grainOf = grain ? int((noise >> 24) % 24) - 12 : 0;
            // The shade stays between 0.05 and 0.95, so the level lies between 12 and 242. Grain
            // can still push green below zero (12 * 4 / 5 - 12 is -3), hence the clamping.
            const double shade = 0.5 + 0.25 * std::sin(x * 0.003 + seed) + 0.2 * std::sin(y * 0.002 + x * 0.0007);
            const int level = int(shade * 255);
            row[size_t(x) * 3] = static_cast<unsigned char>(std::clamp(level + grainOf, 0, 255));
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(std::clamp(level * 4 / 5 + grainOf, 0, 255));
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>(std::clamp(255 - level + grainOf, 0, 255));
        }
        JSAMPROW rows[] = {row.data()};
        // Writing a row advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The pointer and size are final only once compression has finished, and the bytes are copied
    // before the buffer is freed.
    std::string jpeg(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return jpeg;
}

std::string pdfWithJpegs(const std::vector<std::string>& jpegs, int draws)
{
    return document([&](std::vector<std::string>& objects) {
        const int page = int(objects.size()) + 1;
        const int count = int(jpegs.size()) * draws;
        // Two columns, rounded up: 3 drawings take 2 rows of 421 points. The max below keeps an
        // empty list from dividing by zero.
        const int rows = (count + 1) / 2;
        const double cellWidth = 595.0 / 2, cellHeight = 842.0 / std::max(rows, 1);
        std::string draw, names;
        for (int i = 0; i < count; ++i)
            draw += "q " + std::to_string(cellWidth * 0.96) + " 0 0 " + std::to_string(cellHeight * 0.96) + " "
                + std::to_string((i % 2 + 0.02) * cellWidth) + " " + std::to_string((i / 2 + 0.02) * cellHeight)
                + " cm /P" + std::to_string(i % int(jpegs.size())) + " Do Q\n";
        // These numbers rely on the pictures being appended right after the page and its content,
        // in the same order.
        for (size_t i = 0; i < jpegs.size(); ++i)
            names += "/P" + std::to_string(i) + " " + std::to_string(page + 2 + int(i)) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents "
            + std::to_string(page + 1) + " 0 R /Resources << /XObject << " + names + ">> >> >>");
        objects.push_back(stream("", draw));
        for (const std::string& jpeg : jpegs) {
            // The size the picture says it is, from its frame header (SOF0 or SOF2).
            int width = 0, height = 0, components = 3;
            // Starts after the two-byte start marker. A segment's length counts its own two bytes
            // but not the marker, so a length of 16 moves on by 18. If no frame header is found,
            // the size stays 0 by 0.
            for (size_t at = 2; at + 9 < jpeg.size();) {
                const auto byteAt = [&](size_t i) { return int(static_cast<unsigned char>(jpeg[i])); };
                if (byteAt(at) != 0xFF)
                    break;
                if (byteAt(at + 1) == 0xC0 || byteAt(at + 1) == 0xC2) {
                    height = byteAt(at + 5) * 256 + byteAt(at + 6);
                    width = byteAt(at + 7) * 256 + byteAt(at + 8);
                    components = byteAt(at + 9);
                    break;
                }
                at += 2 + size_t(byteAt(at + 2) * 256 + byteAt(at + 3));
            }
            objects.push_back(stream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height "
                    + std::to_string(height) + " /ColorSpace "
                    + (components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB")
                    + " /BitsPerComponent 8 /Filter /DCTDecode",
                jpeg));
        }
        return std::vector<int>{page};
    });
}

} // namespace testsupport
