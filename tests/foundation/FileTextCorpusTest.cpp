// The ordinary files of a class, in every encoding phones and PCs write them
// (tests/foundation/corpus/make-corpus.py writes them at build time): each
// text of six characters or more reads back to its characters; shorter ones
// are told as well as so few bytes allow, and their misreads are printed.
#include "platform/foundation/FileText.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <array>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using platform::FileText;

namespace {

struct CorpusFile {
    std::string name, encoding, kind;
    std::size_t length = 0;
    std::string text; // UTF-8
};

// Turns the manifest's escapes back into characters, taking each backslash together with the
// character after it. Two backslashes and an n therefore give one backslash and an n, not a line
// feed.
std::string unescapedField(const std::string& escaped)
{
    std::string text;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // A backslash at the very end stands for itself, which also keeps the read of the next
        // character inside the string.
        if (escaped[i] != '\\' || i + 1 == escaped.size()) {
            text += escaped[i];
            continue;
        }
        const char next = escaped[++i];
        text += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return text;
}

// Reads one file entry per line: name, encoding, kind, length and text, parted by tabs. A manifest
// that cannot be opened gives an empty list, which the test's minimum count then catches; a length
// that is no number makes std::stoul throw.
std::vector<CorpusFile> readCorpus()
{
    std::vector<CorpusFile> files;
    std::ifstream manifest(std::string(testsupport::textCorpusDirectory()) + "/manifest.tsv");
    for (std::string line; std::getline(manifest, line);) {
        std::istringstream fields(line);
        CorpusFile file;
        std::string length, text;
        std::getline(fields, file.name, '\t');
        std::getline(fields, file.encoding, '\t');
        std::getline(fields, file.kind, '\t');
        std::getline(fields, length, '\t');
        std::getline(fields, text);
        file.length = std::stoul(length);
        file.text = unescapedField(text);
        files.push_back(std::move(file));
    }
    return files;
}

std::string utf8OfUnits(const std::u16string& units)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("UTF-8", &status);
    // One UTF-16 unit needs at most three bytes in UTF-8, since a surrogate pair takes four for
    // its two units. The extra byte leaves room for ICU's terminator.
    std::string bytes(units.size() * 3 + 1, '\0');
    const int32_t length = ucnv_fromUChars(
        converter, bytes.data(), int32_t(bytes.size()), units.data(), int32_t(units.size()), &status);
    ucnv_close(converter);
    // A failed conversion returns an empty string, so it counts as a misread of any text that is
    // not empty.
    bytes.resize(U_SUCCESS(status) ? std::size_t(length) : 0);
    return bytes;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The first length of each column, in the same order as the names below; the two must change
// together.
constexpr std::array<std::size_t, 5> kLengthsFrom = {1, 6, 11, 51, 301};
const char* const kLengthNames[] = {"1-5", "6-10", "11-50", "51-300", "301+"};

// Finds the last column whose first length is not above the given one: 10 passes 6 but not 11, so
// it lands in column 1, "6-10". Anything from 301 up stays in the last column.
std::size_t lengthColumn(std::size_t length)
{
    std::size_t column = 0;
    while (column + 1 < kLengthsFrom.size() && length >= kLengthsFrom[column + 1])
        ++column;
    return column;
}

} // namespace

TEST(FileTextCorpus, EveryTextOfSixCharactersOrMoreReadsBackInEachEncoding)
{
    if (*testsupport::textCorpusDirectory() == '\0')
        GTEST_SKIP() << "a build without Python writes no corpus";
    const std::vector<CorpusFile> files = readCorpus();
    ASSERT_GE(files.size(), 400u) << testsupport::textCorpusDirectory();
    // Per encoding, per length: misread, of how many.
    std::map<std::string, std::array<std::pair<int, int>, kLengthsFrom.size()>> table, byKind;
    for (const CorpusFile& file : files) {
        const std::string bytes
            = fileBytes(std::string(testsupport::textCorpusDirectory()) + "/" + file.name);
        // The bytes are the whole file, so false is passed: a character cut off at the end is to
        // show as U+FFFD rather than be left out.
        const std::u16string read = FileText::decode(bytes, false);
        // A row seen for the first time starts with zeros in every column. Each file is counted
        // once in both tables, so their totals agree.
        auto& cell = table[file.encoding][lengthColumn(file.length)];
        auto& kindCell = byKind[file.kind][lengthColumn(file.length)];
        ++cell.second;
        ++kindCell.second;
        if (utf8OfUnits(read) == file.text)
            continue;
        ++cell.first;
        ++kindCell.first;
        // Shorter misreads only raise the counts. ADD_FAILURE does not end the test, so the
        // remaining files are still read and the tables come out complete.
        if (file.length >= 6)
            ADD_FAILURE() << file.name << " (" << file.length << " characters) read as "
                          << FileText::encodingOf(bytes).name << ": " << utf8OfUnits(read).substr(0, 120);
    }
    std::ostringstream shown;
    for (const auto* rows : {&table, &byKind}) {
        shown << "misread/files by " << (rows == &table ? "encoding" : "kind") << " and length in characters\n"
              << std::string(18, ' ');
        for (const char* name : kLengthNames)
            shown << "\t" << name;
        for (const auto& [name, row] : *rows) {
            // Pads the name to the 18 columns of the heading. The size is tested first because the
            // unsigned subtraction would wrap around for a longer name.
            shown << "\n" << name << std::string(name.size() < 18 ? 18 - name.size() : 0, ' ');
            for (const auto& [wrong, all] : row)
                shown << "\t" << wrong << "/" << all;
        }
        shown << "\n";
    }
    std::cout << shown.str() << std::endl;
}
