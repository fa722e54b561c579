#include "support/SamplePdf.h"

#include <cstdio>

namespace testsupport {

std::string pdfWithPages(const std::vector<std::pair<double, double>>& pageSizes)
{
    // Objects 1 (catalog) and 2 (page tree), then a page and its content per page.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (size_t i = 0; i < pageSizes.size(); ++i) {
        const auto [width, height] = pageSizes[i];
        const int page = int(objects.size()) + 1;
        kids += std::to_string(page) + " 0 R ";
        const std::string draw = "1 0 0 rg " + std::to_string(width / 4) + " " + std::to_string(height / 4)
            + " " + std::to_string(width / 2) + " " + std::to_string(height / 2) + " re f 0 g BT /F1 "
            + std::to_string(width / 12) + " Tf " + std::to_string(width / 10) + " "
            + std::to_string(height * 0.85) + " Td (Page " + std::to_string(i + 1) + ") Tj ET";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " "
            + std::to_string(height) + "] /Contents " + std::to_string(page + 1)
            + " 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> "
              ">>");
        objects.push_back(
            "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageSizes.size()) + " >>";
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

} // namespace testsupport
